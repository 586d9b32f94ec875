#include "engine/core/Log.h"
#include "engine/platform/ScriptDriver.h"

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
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ScriptDriver driver;
        EXPECT_FALSE(driver.LoadText(c.script, "t.txt")) << c.script;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Dump();
        EXPECT_FALSE(driver.BeforeFrame());
    }
}

TEST(ScriptDriver, WaitRunsTheFramesOfItsSecondsAtTheFixedStep)
{
    ScriptDriver driver;
    driver.SetFixedStep(0.1f);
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
    EXPECT_FALSE(driver.BeforeFrame());
    EXPECT_FALSE(driver.Failed());
}
