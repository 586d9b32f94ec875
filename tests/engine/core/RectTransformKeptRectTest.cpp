/*
 * A chain of rect transforms is changed step by step, and after each step the rect that every
 * surviving node reports is compared with one computed afresh from anchors, size delta and pivot.
 * The steps run in order on the same nodes and build on one another. Since every rect is read
 * after each step, the next change always meets answers that have already been given, which is
 * where a stale one would show.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
class RectTransformKeptRectTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }
};

// The last argument asks for a rect transform in place of a plain one. The cast is unchecked, so
// it holds only while that argument stays true.
RectTransform* RectNode(const std::string& name, Transform* parent)
{
    return static_cast<RectTransform*>(GameObject::Create(name, parent, true)->transform());
}

// The rect worked out from the values alone, up the whole chain, as a layout defines it.
Rect Expected(const Transform* node)
{
    const auto* rt = dynamic_cast<const RectTransform*>(node);
    if (!rt)
    {
        return {};
    }
    // A missing parent and a plain one count alike as a parent of size zero, which leaves the
    // node's size equal to its size delta.
    const auto* parent = dynamic_cast<const RectTransform*>(rt->parent());
    const glm::vec2 parentSize = parent ? Expected(parent).size() : glm::vec2(0.0f);
    // The anchors take a share of the parent and the size delta is added. Under a parent of 300 by
    // 120, anchors from 0 to 1 with a delta of (-20, -10) give 280 by 110.
    const glm::vec2 size = (rt->anchorMax() - rt->anchorMin()) * parentSize + rt->sizeDelta();
    // The corner is measured from the pivot: a pivot of 0.5 on a width of 280 puts x at -140.
    return {-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
}
} // namespace

// rect() answers from the last layout; after every kind of change to the node or any ancestor,
// every node's answer must be the one worked out afresh from the values.
TEST_F(RectTransformKeptRectTest, EveryChangeAboveANodeShowsInItsRect)
{
    RectTransform* top = RectNode("Top", nullptr);
    RectTransform* middle = RectNode("Middle", top);
    RectTransform* bottom = RectNode("Bottom", middle);
    RectTransform* leaf = RectNode("Leaf", bottom);
    RectTransform* elsewhere = RectNode("Elsewhere", nullptr);
    // A plain transform inside the rect chain, used later as a parent that has no size to pass on.
    Transform* plain = GameObject::Create("Plain", top, false)->transform();
    middle->SetAnchors({0.1f, 0.2f}, {0.9f, 0.7f});
    bottom->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    bottom->SetSizeDelta({-20.0f, -10.0f});
    leaf->SetAnchors({0.25f, 0.0f}, {0.75f, 1.0f});
    const std::vector<RectTransform*> nodes = {top, middle, bottom, leaf, elsewhere};
    // The order matters, as each step starts from the state the one before it left. The first does
    // nothing, so the set-up itself is checked too.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a fresh chain", [] {}},
        {"the top's size",
         [&] {
             top->SetSizeDelta({800.0f, 600.0f});
         }},
        {"the top's pivot",
         [&] {
             top->SetPivot({0.0f, 1.0f});
         }},
        {"the middle's anchors",
         [&] {
             middle->SetAnchors({0.0f, 0.5f}, {0.5f, 1.0f});
         }},
        {"the middle's minimum anchor",
         [&] {
             middle->SetAnchorMin({0.2f, 0.1f});
         }},
        {"the middle's maximum anchor",
         [&] {
             middle->SetAnchorMax({0.6f, 0.9f});
         }},
        {"the middle's size set",
         [&] {
             middle->SetSize({300.0f, 120.0f});
         }},
        {"the middle's whole layout",
         [&] {
             middle->SetLayout({0.0f, 0.0f}, {1.0f, 0.5f}, {0.3f, 0.6f}, {5.0f, 5.0f}, {-40.0f, 0.0f});
         }},
        {"the middle's scale (no change to rects)",
         [&] {
             // Scale has no part in the expected rect, so the answers must stay as they were.
             middle->SetLocalScale({2.0f, 0.5f, 1.0f});
         }},
        {"the bottom moved under another rect", [&] { bottom->SetParent(elsewhere, false); }},
        {"the other rect's size",
         [&] {
             // The bottom node hangs under this rect by now, so the new size has to reach it and
             // the leaf below it.
             elsewhere->SetSizeDelta({50.0f, 900.0f});
         }},
        {"the bottom under a plain transform", [&] { bottom->SetParent(plain, true); }},
        {"the bottom back under the middle", [&] { bottom->SetParent(middle, false); }},
        {"the bottom made a root", [&] { bottom->SetParent(nullptr, false); }},
        {"the bottom back again, the top resized",
         [&]
         {
             // Two changes with no rect read between them: the new parent link must already carry
             // the resize of the top.
             bottom->SetParent(middle, false);
             top->SetSizeDelta({1000.0f, 250.0f});
         }},
        {"the middle destroyed with the rest below it",
         [&]
         {
             // Moves the bottom node out first, so that it and the leaf outlive the middle one and
             // can still be checked.
             bottom->SetParent(top, false);
             Object::Destroy(middle->gameObject());
             Scene::Active().FlushDestroyed();
         }},
    };
    for (const auto& [what, change] : changes)
    {
        change();
        for (RectTransform* node : nodes)
        {
            // The middle node has been freed by this step, so its pointer must not be followed.
            // Making a std::string compares the text; two char pointers would compare addresses.
            if (what == std::string("the middle destroyed with the rest below it") && node == middle)
            {
                continue;
            }
            const Rect want = Expected(node);
            const Rect got = node->rect();
            // The comparison is exact, so the expected rect has to use the same arithmetic, in the
            // same order, as the real one.
            EXPECT_EQ(got.x, want.x) << what << ": " << node->gameObject()->name;
            EXPECT_EQ(got.y, want.y) << what << ": " << node->gameObject()->name;
            EXPECT_EQ(got.width, want.width) << what << ": " << node->gameObject()->name;
            EXPECT_EQ(got.height, want.height) << what << ": " << node->gameObject()->name;
        }
    }
}
