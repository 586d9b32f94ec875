/*
 * Checks where a game window opens and what is remembered of it between runs. The placement tests
 * pass plain rectangles to the fitting and clamping functions, so they need no real display. The
 * settings tests save to a JSON file in the temporary folder, load it back, then overwrite the
 * same file with hand-written text to see what the loader refuses and what it replaces by a
 * default. File names carry the process id, so test runs going on side by side do not touch each
 * other's files.
 */
#include "engine/platform/WindowPlacement.h"
#include "engine/platform/WindowSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(WindowPlacement, TheFirstWindowKeepsItsShapeAndFitsTheUsableAreaWithItsFrame)
{
    struct Case
    {
        const char* screen;
        WindowRect usable;
        int width;
        int height;
    };
    const Case cases[] = {
        {"1366x768 less a panel", {0, 28, 1366, 740}, 450, 800},
        {"1280x720", {0, 0, 1280, 720}, 450, 800},
        {"1920x1080 less a dock", {0, 0, 1920, 1040}, 450, 800},
        {"a portrait phone-like screen", {0, 0, 400, 700}, 450, 800},
        {"a second display to the right", {1920, 0, 1366, 768}, 450, 800},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        const WindowRect r = WindowPlacement::Fit(c.width, c.height, c.usable);
        EXPECT_LE(r.width, c.width) << "never grown";
        EXPECT_LE(r.height + WindowPlacement::frameHeight, c.usable.height)
            << "title bar and bottom row on screen";
        EXPECT_LE(r.width + WindowPlacement::frameWidth, c.usable.width);
        // The size is in whole pixels, so a shrunken window can only come near the asked ratio;
        // 450 by 800 is 0.5625, and 0.01 leaves room for the rounding.
        EXPECT_NEAR(static_cast<double>(r.width) / r.height, static_cast<double>(c.width) / c.height, 0.01);
        EXPECT_GE(r.x, c.usable.x);
        // The position is that of the content, not of the frame. The frame's share above it is its
        // full height less the bottom border, taken as half of frameWidth, and that much must fit
        // below the top of the usable area.
        EXPECT_GE(r.y - (WindowPlacement::frameHeight - WindowPlacement::frameWidth / 2), c.usable.y);
        EXPECT_LE(r.x + r.width, c.usable.x + c.usable.width);
        EXPECT_LE(r.y + r.height, c.usable.y + c.usable.height);
    }
    EXPECT_EQ(WindowPlacement::Fit(450, 800, {0, 0, 1920, 1200}).height, 800) << "room enough: as asked";
}

TEST(WindowPlacement, ARememberedWindowStaysOnADisplayThatStillExists)
{
    const std::vector<WindowRect> one = {{0, 0, 1920, 1040}};
    const std::vector<WindowRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
    struct Case
    {
        const char* what;
        WindowRect saved;
        std::vector<WindowRect> displays;
        WindowRect expected;
    };
    // A window that still touches a display is moved or shortened just enough: 1600 + 450 passes
    // 1920, so x becomes 1920 - 450 = 1470, and a height of 1400 on 1040 rows becomes 992. One
    // that lies wholly outside, at x 2000 with a single display ending at 1920, is placed like a
    // first window of its saved size.
    const Case cases[] = {
        {"where it was", {100, 80, 450, 800}, one, {100, 80, 450, 800}},
        {"on the second display", {2000, 50, 450, 800}, two, {2000, 50, 450, 800}},
        {"partly off the right edge", {1600, 80, 450, 800}, one, {1470, 80, 450, 800}},
        {"taller than the display", {100, 0, 450, 1400}, one, {100, 0, 450, 992}},
        {"its display is gone", {2000, 50, 450, 800}, one, WindowPlacement::Fit(450, 800, one[0])},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::Clamp(c.saved, c.displays), c.expected);
    }
    // Without a display there is nothing to clamp to, so the result is empty and a caller must
    // check it before use.
    EXPECT_FALSE(WindowPlacement::Clamp({0, 0, 450, 800}, {}).has_value());
}

TEST(WindowSettings, RoundTripAndUnreadableFilesOpenAsNew)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("riftguard-window-" + std::to_string(getpid()) + ".json");
    WindowSettings settings;
    // The negative x must survive, as a display to the left of the main one has negative
    // coordinates.
    settings.rect = {-40, 30, 500, 600};
    settings.fullscreen = true;
    ASSERT_TRUE(settings.Save(file));
    const std::optional<WindowSettings> back = WindowSettings::Load(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rect, settings.rect);
    EXPECT_TRUE(back->fullscreen);
    // Three ways to be refused as a whole: text that is not JSON, a width of the wrong type, and a
    // width of 20, which is a proper number but too small to accept.
    for (const char* text : {"not json", R"({"x":1,"y":2,"width":"wide","height":600,"fullscreen":false})",
                             R"({"x":1,"y":2,"width":20,"height":600,"fullscreen":false})"})
    {
        SCOPED_TRACE(text);
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the load reads it.
        std::ofstream(file) << text;
        EXPECT_FALSE(WindowSettings::Load(file).has_value());
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(WindowSettings::Load(file).has_value());
}

TEST(WindowSettings, SmoothingIsKeptAndAMissingOrUnknownValueIsAuto)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("riftguard-window-smoothing-" + std::to_string(getpid()) + ".json");
    WindowSettings settings;
    settings.rect = {0, 0, 450, 800};
    // Off differs from the fallback Auto, so a value lost in saving or loading would show.
    settings.smoothing = Smoothing::Mode::Off;
    ASSERT_TRUE(settings.Save(file));
    std::optional<WindowSettings> back = WindowSettings::Load(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->smoothing, Smoothing::Mode::Off);
    // The closing brace is left out so that each case can add its own smoothing member, or none,
    // behind the same valid geometry.
    const char* geometry = R"("x":0,"y":0,"width":450,"height":800,"fullscreen":false)";
    const struct
    {
        std::string text;
        Smoothing::Mode expected;
    } cases[] = {{std::string("{") + geometry + "}", Smoothing::Mode::Auto},
                 {std::string("{") + geometry + R"(,"smoothing":"on"})", Smoothing::Mode::On},
                 {std::string("{") + geometry + R"(,"smoothing":"sharp"})", Smoothing::Mode::Auto},
                 {std::string("{") + geometry + R"(,"smoothing":0})", Smoothing::Mode::Auto}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        back = WindowSettings::Load(file);
        ASSERT_TRUE(back.has_value()); // a bad smoothing value loses nothing else
        EXPECT_EQ(back->smoothing, c.expected);
    }
    std::filesystem::remove(file);
}
