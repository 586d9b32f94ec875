// GlTestSupport: a GL window fixture, reading back a frame for pixel checks, and colour comparisons
// with a tolerance.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gltest
{
// A frame as an image viewer shows it: x from the left, y from the top.
struct Shot
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    glm::ivec3 At(int x, int y) const
    {
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // A pixel given from the bottom left, as the engine's screen points are.
    glm::ivec3 AtScreen(float x, float y) const
    {
        return At(static_cast<int>(x), h - 1 - static_cast<int>(y));
    }
};

inline ::testing::AssertionResult Near(const glm::ivec3& actual, const glm::ivec3& expected,
                                       int tolerance = 6)
{
    const glm::ivec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ") within " << tolerance;
}

inline glm::ivec3 Bytes(const Color& c)
{
    return {int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f)};
}

inline int Brightness(const glm::ivec3& c)
{
    return (c.r + c.g + c.b) / 3;
}

// Draws one frame and reads it back. RIFTGUARD_KEEP_SHOTS=<folder> also writes it there as
// <test name>.png to look at.
inline Shot Shoot(GlRenderer& renderer)
{
    renderer.RenderFrame();
    Shot shot;
    glm::ivec2 size{0};
    if (!renderer.ReadLastFrame(shot.rgba, size))
    {
        ADD_FAILURE() << "no frame to read back";
        return shot;
    }
    shot.w = size.x;
    shot.h = size.y;
    if (const char* keep = std::getenv("RIFTGUARD_KEEP_SHOTS"))
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        renderer.Screenshot(std::filesystem::path(keep) / (name + ".png"));
    }
    return shot;
}

// Opens a window of the given size (titled after the test suite) and its renderer on an empty scene
// for each test; skips the test where there is no display to open it on.
class GlWindowTest : public ::testing::Test
{
protected:
    GlWindowTest(int width, int height) : windowWidth(width), windowHeight(height) {}

    void SetUp() override
    {
        Scene::Active().Clear();
        GlWindow::Options options;
        options.width = windowWidth;
        options.height = windowHeight;
        options.title = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        LogCapture log;
        window = GlWindow::Open(options);
        if (!window)
        {
            GTEST_SKIP() << "no display to open a GL window on (scripts/test runs these under xvfb-run): "
                         << log.Dump();
        }
        Screen::SetSize(windowWidth, windowHeight);
        renderer = GlRenderer::Create(*window);
        ASSERT_NE(renderer, nullptr);
    }

    void TearDown() override
    {
        Scene::Active().Clear();
        renderer.reset();
        window.reset();
    }

    Shot Shoot() { return gltest::Shoot(*renderer); }

    std::unique_ptr<GlWindow> window;
    std::unique_ptr<GlRenderer> renderer;

private:
    int windowWidth;
    int windowHeight;
};
} // namespace gltest
