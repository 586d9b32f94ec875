/*
 * Short scripts are loaded into a driver and stepped by hand, with no game behind them. LoadText
 * checks the whole text and refuses a bad line before anything runs. After that BeforeFrame is
 * called once ahead of each frame until the script is finished, and WhileSuspended takes its place
 * while the window is away. It returns false when the script quits or fails, and Failed tells the
 * two apart. Keys go into the shared Input state, waits can move the shared UtcClock, and errors
 * go to the log, so a LogCapture has to exist before the call whose message is checked.
 */
#include "engine/platform/ScriptDriver.h"
#include "engine/core/Log.h"
#include "engine/core/UtcClock.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessPlatform.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

TEST(ScriptDriver, BadLinesAreErrorsWithTheirLineNumber)
{
    struct Case
    {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "t.txt:2: unknown command \"fly\""},
        {"# comment\n\nframes\n", "t.txt:3: \"frames\" takes 1 argument(s)"},
        {"wait -2\n", "t.txt:1: \"-2\" is not a non-negative number"},
        {"press 1 x\n", "t.txt:1: \"x\" is not a non-negative number"},
        {"focus maybe\n", "t.txt:1: focus takes \"lost\" or \"gained\""},
        {"key enter\n",
         "t.txt:1: no key \"enter\" (escape, return, space, f3, f11, plus, minus, left, right, up, down)"},
        {"window maximise\n",
         "t.txt:1: window takes minimise, restore, hide, show, unfocus, focus, fullscreen or windowed"},
        {"clock soon\n", "t.txt:1: \"soon\" is not a number of seconds"},
        {"clock nan\n", "t.txt:1: \"nan\" is not a number of seconds"},
        {"clock -1e30\n", "t.txt:1: \"-1e30\" is not a number of seconds"},
        // Numbers that would never end or convert to a frame count undefinedly.
        {"wait nan\n", "t.txt:1: \"nan\" is not a non-negative number"},
        {"wait inf\n", "t.txt:1: \"inf\" is not a non-negative number"},
        {"wait 8e18\n", "t.txt:1: \"8e18\" is more than 1000000 seconds"},
        {"frames 1e30\n", "t.txt:1: \"1e30\" is not a whole number of frames up to 1000000000"},
        {"frames 2.5\n", "t.txt:1: \"2.5\" is not a whole number of frames up to 1000000000"},
        {"press 1 1e38\n", "t.txt:1: \"1e38\" is off any screen"},
        // Raw bytes are escaped and long words cut before they reach the log.
        {"\x01\xff\"x\n", "t.txt:1: unknown command \"\\x01\\xff\\x22x\""},
    };
    for (const Case& c : cases)
    {
        // A new capture and driver for each case, so a message from an earlier script cannot
        // satisfy a later check.
        LogCapture log;
        ScriptDriver driver;
        EXPECT_FALSE(driver.LoadText(c.script, "t.txt")) << c.script;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Dump();
        // A driver whose script was refused must not let a frame run.
        EXPECT_FALSE(driver.BeforeFrame());
    }
}

TEST(ScriptDriver, LoggedScriptTextIsCut)
{
    LogCapture log;
    ScriptDriver driver;
    // One word of 2^20 letters: the message keeps the first 60 and ends them with three dots.
    EXPECT_FALSE(driver.LoadText(std::string(1 << 20, 'z') + "\n", "t.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t.txt:1: unknown command \"" + std::string(60, 'z') + "...\""))
        << log.Dump().substr(0, 300);
    // Bounds the whole log, so the full word must not turn up in a second message either.
    EXPECT_LT(log.Dump().size(), 400u);
}

TEST(ScriptDriver, AByteOrderMarkBeforeTheFirstCommandIsSkipped)
{
    ScriptDriver driver;
    driver.SetFixedStep(0.1f);
    // The literal is split in two because a hex escape takes in all hex digits that follow it, and
    // the "f" of "frames" is one.
    ASSERT_TRUE(driver.LoadText("\xEF\xBB\xBF"
                                "frames 2\n"));
    int frames = 0;
    while (!driver.Finished() && driver.BeforeFrame())
    {
        ++frames;
    }
    EXPECT_EQ(frames, 2);
}

TEST(ScriptDriver, WaitRunsTheFramesOfItsSecondsAtTheFixedStep)
{
    ScriptDriver driver;
    driver.SetFixedStep(0.1f);
    // Half a second at 0.1 a frame is 5 frames, and the 2 after it make 7. The text after the # is
    // ignored.
    ASSERT_TRUE(driver.LoadText("wait 0.5 # half a second\nframes 2\n"));
    int frames = 0;
    while (!driver.Finished() && driver.BeforeFrame())
    {
        ++frames;
    }
    EXPECT_EQ(frames, 7);
}

TEST(ScriptDriver, TapOfAMissingObjectFailsWithItsLine)
{
    LogCapture log;
    ScriptDriver driver;
    // Loading succeeds because the object is looked up only when the tap runs; the first frame
    // passes and the second call fails.
    ASSERT_TRUE(driver.LoadText("frames 1\ntap Nowhere/Button\n", "s"));
    EXPECT_TRUE(driver.BeforeFrame());
    EXPECT_FALSE(driver.BeforeFrame());
    EXPECT_TRUE(driver.Failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "s:2: no object at \"Nowhere/Button\"")) << log.Dump();
}

TEST(ScriptDriver, QuitEndsTheRun)
{
    ScriptDriver driver;
    ASSERT_TRUE(driver.LoadText("quit\nframes 100\n"));
    // The frames after the quit are never reached, and ending this way does not count as a
    // failure.
    EXPECT_FALSE(driver.BeforeFrame());
    EXPECT_FALSE(driver.Failed());
}

TEST(ScriptDriver, AKeyIsDownForOneFrameThenUp)
{
    Input::Reset();
    ScriptDriver driver;
    ASSERT_TRUE(driver.LoadText("key escape\nframes 1\n"));
    std::vector<bool> down;
    std::vector<bool> held;
    while (!driver.Finished() && driver.BeforeFrame())
    {
        // Has to come after BeforeFrame and before the checks: it makes what the driver just sent
        // the state of this frame.
        Input::BeginFrame();
        down.push_back(Input::GetKeyDown(KeyCode::Escape));
        held.push_back(Input::GetKey(KeyCode::Escape));
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false}));
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
}

TEST(ScriptDriver, AWaitWhileTheWindowIsAwayPassesAtOnceOnTheClockWithNoFrame)
{
    using namespace std::chrono;
    HeadlessPlatform platform(0.25f);
    ScriptDriver driver;
    driver.SetFixedStep(0.25f);
    // The lambda holds a reference to the platform, which is declared before the driver and so
    // outlives it.
    driver.SetWindowControl([&platform](WindowRequest request) { return platform.Request(request); });
    // The wait adds 300 seconds and the clock command takes 20 back, so the clock ends 280 ahead,
    // though 300 seconds at this step would be 1200 frames.
    ASSERT_TRUE(driver.LoadText("window minimise\nwait 300\nclock -20\nwindow restore\nframes 2\n"));
    const auto start = UtcClock::SinceEpoch();
    int frames = 0;
    int idle = 0;
    while (!driver.Finished())
    {
        if (platform.IsSuspended())
        {
            ASSERT_TRUE(driver.WhileSuspended());
            ++idle;
        }
        else
        {
            ASSERT_TRUE(driver.BeforeFrame());
            ++frames;
        }
        // Stops the test if the driver never finishes, instead of looping for ever.
        ASSERT_LT(frames + idle, 100);
    }
    EXPECT_EQ(frames, 3) << "the minimise's frame and the two after the restore";
    const double moved = duration<double>(UtcClock::SinceEpoch() - start).count();
    // The second of tolerance leaves room for the time the loop itself takes.
    EXPECT_NEAR(moved, 280.0, 1.0) << "five minutes away, twenty seconds back";
}

TEST(ScriptDriver, WindowCommandsNeedAWindowToAsk)
{
    LogCapture log;
    ScriptDriver driver;
    // No window control was set, which only matters once the command runs: the script loads and
    // the first BeforeFrame fails.
    ASSERT_TRUE(driver.LoadText("window fullscreen\n", "s"));
    EXPECT_FALSE(driver.BeforeFrame());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "s:1: this run has no window to fullscreen")) << log.Dump();
}
