// Runs the real executable in a window (under Xvfb when there is no display) and checks the
// screenshot it writes.
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <string>

namespace
{
// One folder per test serves as the game's data folder and also holds the scripts and screenshots.
// Tests that need a window skip themselves when there is no display.
class WindowedRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = FreshTempDir(std::string("windowed-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
};
} // namespace

TEST_F(WindowedRun, ScreenshotFlagWritesTheLastFrameAtTheWindowSize)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    struct Case
    {
        // The order of the cases matters. The first finds no remembered size and gets 450x800, the
        // second asks for 300x400, and the third names no size and must get the 300x400 that the
        // second left behind.
        const char* args;
        int width;
        int height;
    };
    // One data folder: a window without a size asked for is the last run's window.
    for (const Case c : {Case{"--frames 5", 450, 800}, Case{"--window 300x400 --frames 3", 300, 400},
                         Case{"--window", 300, 400}})
    {
        const auto shot = dir / "shot.png";
        // The cases share one file name, so the old picture has to go; otherwise a run that wrote
        // nothing could pass with the previous one.
        std::filesystem::remove(shot);
        const RunResult run =
            RunGame(std::string(c.args) + " --data " + dir.string() + " --screenshot " + shot.string());
        ASSERT_EQ(run.exitCode, 0) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find("Screenshot written: " + shot.string()), std::string::npos) << run.output;
        int w = 0;
        int h = 0;
        int channels = 0;
        // This reads the size from the image header without decoding the pixels, and returns 1
        // only for a file it recognises as an image.
        ASSERT_EQ(stbi_info(shot.string().c_str(), &w, &h, &channels), 1) << c.args;
        EXPECT_EQ(w, c.width) << c.args;
        EXPECT_EQ(h, c.height) << c.args;
    }
}

TEST_F(WindowedRun, ScreenshotsNeedAWindowAndSizesMustBeReadable)
{
    const RunResult headless =
        RunGame("--headless --frames 2 --data " + dir.string() + " --screenshot " + (dir / "x.png").string());
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_NE(headless.output.find("--screenshot needs a window"), std::string::npos) << headless.output;
    // The refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

    // In turn: no height, a width of zero, text left over after a valid size, and no numbers at
    // all.
    for (const char* size : {"450", "0x800", "450x800x2", "axb"})
    {
        // The size is checked even though a headless run opens no window, so this part needs no
        // display.
        const RunResult bad =
            RunGame(std::string("--headless --frames 1 --window ") + size + " --data " + dir.string());
        EXPECT_EQ(bad.exitCode, 2) << size;
        EXPECT_NE(bad.output.find("--window: expected WxH"), std::string::npos) << size << "\n" << bad.output;
    }
}

TEST_F(WindowedRun, DriverScreenshotCommandWritesAPngWindowedAndFailsHeadless)
{
    const auto script = dir / "shoot.txt";
    const auto shot = dir / "driver.png";
    {
        // The inner block ends with the file closed, so the whole script is on disk before the
        // game is started to read it.
        FILE* out = std::fopen(script.string().c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "frames 3\nscreenshot %s\nframes 1\n", shot.string().c_str());
        std::fclose(out);
    }
    // The headless half comes before the display check, so it is still tested on a machine where
    // the rest is skipped.
    const RunResult headless = RunGame("--headless --data " + dir.string() + " --script " + script.string());
    EXPECT_EQ(headless.exitCode, 2) << headless.output;
    EXPECT_NE(headless.output.find("screenshot needs a window"), std::string::npos) << headless.output;
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display for the windowed half (scripts/test runs this under xvfb-run)";
    }
    const RunResult windowed = RunGame("--data " + dir.string() + " --script " + script.string());
    EXPECT_EQ(windowed.exitCode, 0) << windowed.output;
    // The file can only come from the windowed run, since the headless one stopped at the
    // screenshot command.
    EXPECT_TRUE(std::filesystem::exists(shot)) << windowed.output;
}

TEST_F(WindowedRun, ABadScriptStopsWithItsLineAndClosesTheWindowCleanly)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    const auto script = dir / "bad.txt";
    {
        FILE* out = std::fopen(script.string().c_str(), "w");
        ASSERT_NE(out, nullptr);
        // One good frame comes first, so the error arrives while the window is already open and
        // drawing.
        std::fprintf(out, "frames 1\nbogus\n");
        std::fclose(out);
    }
    const RunResult run = RunGame("--data " + dir.string() + " --script " + script.string());
    EXPECT_EQ(run.exitCode, 2) << run.output; // not a crash while the window closes
    EXPECT_NE(run.output.find(script.string() + ":2: unknown command \"bogus\""), std::string::npos)
        << run.output;
}

TEST_F(WindowedRun, TheLogOpensWithTheBuildAndTheRendererThenWhatCameBeforeTheWindow)
{
    if (!HasDisplay())
    {
        GTEST_SKIP() << "no display (scripts/test runs this under xvfb-run)";
    }
    const RunResult run = RunGame("--frames 3 --data " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    FILE* in = std::fopen((dir / "riftguard.log").string().c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::string text;
    char buffer[4096];
    // A read of 0 bytes ends the loop, so the log is collected whole whatever its length.
    while (size_t n = std::fread(buffer, 1, sizeof(buffer), in))
    {
        text.append(buffer, n);
    }
    std::fclose(in);
    // The banner checks look at the first line alone; the order of the later lines is checked on
    // the whole text.
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_NE(first.find(std::string("] riftguard ") + RIFTGUARD_VERSION + " (" + RIFTGUARD_BUILD_TYPE +
                         ") on Linux "),
              std::string::npos)
        << first;
    EXPECT_NE(first.find(", windowed, OpenGL "), std::string::npos) << first;
    // The first and last match differ only if " on " occurs at least twice in the line.
    EXPECT_NE(first.find(" on "), first.rfind(" on ")) << "the OS and the renderer: " << first;
    // The save was opened before the window; its line is kept, after the start line.
    const size_t save = text.find("] PrefStore: using ");
    const size_t window = text.find("] Window open: OpenGL ");
    ASSERT_NE(save, std::string::npos) << text;
    ASSERT_NE(window, std::string::npos) << text;
    // Both positions are offsets into the same text, so the smaller one is the line logged
    // earlier. They are checked for presence first because a missing line would give the largest
    // possible offset.
    EXPECT_LT(save, window) << text;
}
