// UiTestScene: small builders for interface tests (a scaled screen canvas, rect nodes, images).
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest
{
// Batch for batch and vertex for vertex, `got` is `want` (a kept canvas against a twin built fresh).
inline void ExpectSameBatches(const std::vector<UIDrawBatch>& got, const std::vector<UIDrawBatch>& want,
                              const std::string& what)
{
    // Stops here on a mismatch because the loop indexes both lists by the size of `want`. It
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t b = 0; b < want.size(); ++b)
    {
        // Textures are compared by address, so both canvases must draw from the same texture
        // object, not from equal copies.
        EXPECT_EQ(got[b].texture, want[b].texture) << what << " batch " << b;
        EXPECT_EQ(got[b].indices, want[b].indices) << what << " batch " << b;
        ASSERT_EQ(got[b].vertices.size(), want[b].vertices.size()) << what << " batch " << b;
        for (size_t v = 0; v < want[b].vertices.size(); ++v)
        {
            // Positions are compared without a tolerance: a kept canvas has to arrive at the very
            // numbers a fresh build gives.
            EXPECT_EQ(got[b].vertices[v].position, want[b].vertices[v].position)
                << what << " " << b << "/" << v;
            EXPECT_EQ(got[b].vertices[v].uv, want[b].vertices[v].uv) << what << " " << b << "/" << v;
            EXPECT_EQ(got[b].vertices[v].color, want[b].vertices[v].color) << what << " " << b << "/" << v;
        }
    }
}

// The cast is unchecked, so pass only objects that were created with a RectTransform, as the
// builders here create theirs.
inline RectTransform* RectOf(GameObject* object)
{
    return static_cast<RectTransform*>(object->transform());
}

// A screen canvas 750 units wide with a raycaster, on the interface layer.
inline Canvas* ScreenCanvas(const std::string& name, int sortingOrder = 0)
{
    GameObject* object = GameObject::Create(name, nullptr, true);
    object->layer = 5;
    object->AddComponent<CanvasScaler>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<GraphicRaycaster>();
    return canvas;
}

// Makes a rect object on the same layer as ScreenCanvas. With the default anchors and pivot,
// `position` runs from the centre of the parent to the centre of the node.
inline GameObject* Node(const std::string& name, Transform* parent, glm::vec2 position = {0.0f, 0.0f},
                        glm::vec2 size = {100.0f, 100.0f}, glm::vec2 anchorMin = {0.5f, 0.5f},
                        glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f})
{
    GameObject* object = GameObject::Create(name, parent, true);
    object->layer = 5;
    RectTransform* rt = RectOf(object);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return object;
}

inline Image* ImageNode(const std::string& name, Transform* parent, glm::vec2 position = {0.0f, 0.0f},
                        glm::vec2 size = {100.0f, 100.0f})
{
    return Node(name, parent, position, size)->AddComponent<Image>();
}

// Screen pixel of an interface position of a 750-wide screen canvas.
inline glm::vec2 PixelOf(glm::vec2 interfacePosition)
{
    // Both axes use the scale of the width, and the origin is the screen centre. At 450 by 800
    // this is 0.6, so (100, 50) becomes (60 + 225, 30 + 400) = (285, 430).
    const float perUnit = static_cast<float>(Screen::width()) / 750.0f;
    return {interfacePosition.x * perUnit + Screen::width() * 0.5f,
            interfacePosition.y * perUnit + Screen::height() * 0.5f};
}

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears before the test as well as after it, so objects left by a test with another
        // fixture cannot take part.
        Scene::Active().Clear();
        Time::Reset();
        Input::Reset();
        Screen::SetSize(450, 800);
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        Input::Reset();
        // Puts the size back for tests that change it. Time is not reset here; the next SetUp does
        // that.
        Screen::SetSize(450, 800);
    }
};
} // namespace uitest
