/*
 * Checks how SDKBundle turns an event into a line of the analytics file and a line of the log. The
 * tests send events and then read back the raw file, the parsed lines or the captured log. The
 * argument maximum is shared state that the fixture resets around a test, so a test may change it
 * freely. Going over the maximum or failing to write is expected to be logged, not to stop the
 * event or the game.
 */
#include "BridgeFixture.h"

#include "core/TimeMgr.h"
#include "engine/core/Log.h"

#include <cstdint>

namespace
{
class SDKBundleTest : public BridgeFixture
{
};

// Compared with the log letter for letter, double space included.
const std::string TooMany = "More than  8 events count, please use other methods!";
} // namespace

TEST_F(SDKBundleTest, EachEventIsOneJsonLineWithTimeNameAndArgumentsInThatOrder)
{
    // Taken from TimeMgr around both events, so the stamp can be checked by range without knowing
    // the exact time.
    const int64_t before = TimeMgr::Instance().GetTimeStamp(true);
    SDKBundle::TrackCustomEvent("WorldUpgrade", {1});
    SDKBundle::TrackCustomEvent("UnlockPortal", {3});
    const int64_t after = TimeMgr::Instance().GetTimeStamp(true);

    std::ifstream in(folder / "analytics.jsonl");
    std::string first;
    std::string second;
    std::string rest;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    EXPECT_FALSE(std::getline(in, rest));
    // The raw text is compared because a parsed nlohmann::json object sorts its keys and would
    // hide the order in the file.
    EXPECT_EQ(first.rfind("{\"time\":", 0), 0U) << first;
    EXPECT_NE(first.find(",\"name\":\"WorldUpgrade\",\"args\":[1]}"), std::string::npos) << first;
    EXPECT_NE(second.find(",\"name\":\"UnlockPortal\",\"args\":[3]}"), std::string::npos) << second;
    const int64_t stamp = nlohmann::json::parse(first)["time"].get<int64_t>();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST_F(SDKBundleTest, EventsAppendToAnExistingFile)
{
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the event is added.
    std::ofstream(folder / "analytics.jsonl") << "{\"time\":1,\"name\":\"Old\",\"args\":[]}\n";
    SDKBundle::TrackCustomEvent("WorldUpgrade", {2});
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Old", "WorldUpgrade"}));
}

TEST_F(SDKBundleTest, ArgumentsKeepTheirJsonTypes)
{
    struct Odd
    {
    };
    LogCapture log;
    // 1 << 40 is 1099511627776, too large for 32 bits, so a narrowed integer would be noticed. 2.5
    // and 0.5 are exact in binary and compare equal after the trip through text. Odd becomes null,
    // which keeps the argument count.
    SDKBundle::TrackCustomEvent(
        "Mixed", {int32_t{7}, int64_t{1} << 40, 2.5, 0.5f, true, std::string("a\"b"), "plain", Odd{}});
    const std::vector<nlohmann::json> lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1U);
    const nlohmann::json expected =
        nlohmann::json::parse(R"([7, 1099511627776, 2.5, 0.5, true, "a\"b", "plain", null])");
    EXPECT_EQ(lines[0]["args"], expected);
    // The unknown argument is reported, the event still recorded.
    bool warned = false;
    for (const LogEntry& entry : log.Entries())
    {
        // Only the start of the message is compared; whatever follows it is left open.
        warned =
            warned || (entry.level == LogLevel::Warning &&
                       entry.text.rfind("SDKBundle: event Mixed has an argument of an unknown type", 0) == 0);
    }
    EXPECT_TRUE(warned) << log.Dump();
}

TEST_F(SDKBundleTest, EachEventIsLogged)
{
    LogCapture log;
    SDKBundle::TrackCustomEvent("WorldUpgrade", {1});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "TrackCustomEvent WorldUpgrade [1]")) << log.Dump();
}

TEST_F(SDKBundleTest, MoreArgumentsThanTheMaximumAreReportedAndStillForwarded)
{
    struct Case
    {
        int maxArgs;
        size_t argCount;
        bool reported;
    };
    // Each limit is tried at and just above its edge: 8 of 8 passes, 9 of 8 is reported. A maximum
    // of 0 means that one argument is already too many, not that there is no limit.
    const std::vector<Case> cases = {{8, 8, false}, {8, 9, true}, {3, 3, false}, {3, 4, true}, {0, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("max " + std::to_string(c.maxArgs) + ", args " + std::to_string(c.argCount));
        // Without this the lines of earlier cases would pile up and the size check below would
        // fail.
        std::filesystem::remove(folder / "analytics.jsonl");
        SDKBundle::SetMaxEventArgs(c.maxArgs);
        LogCapture log;
        SDKBundle::TrackCustomEvent("Many", std::vector<std::any>(c.argCount, std::any(1)));
        const std::string text =
            "More than  " + std::to_string(c.maxArgs) + " events count, please use other methods!";
        EXPECT_EQ(log.Count(text), c.reported ? 1 : 0) << log.Dump();
        const std::vector<nlohmann::json> lines = AnalyticsLines();
        ASSERT_EQ(lines.size(), 1U);
        // Nothing is cut off: with a maximum of 3, a fourth argument is still written.
        EXPECT_EQ(lines[0]["args"].size(), c.argCount);
    }
}

TEST_F(SDKBundleTest, TheDefaultMaximumIsEight)
{
    LogCapture log;
    // Round brackets make nine copies of the value. The maximum is the one the fixture set from
    // DefaultMaxEventArgs.
    SDKBundle::TrackCustomEvent("Nine", std::vector<std::any>(9, std::any(0)));
    EXPECT_TRUE(log.Contains(TooMany)) << log.Dump();
}

TEST_F(SDKBundleTest, AnUnwritableFileIsLoggedAndTheGameGoesOn)
{
    // A folder where the file should be: the line cannot be written.
    std::filesystem::create_directories(folder / "analytics.jsonl");
    LogCapture log;
    SDKBundle::TrackCustomEvent("WorldUpgrade", {1});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SDKBundle: cannot write the analytics file " +
                                                  (folder / "analytics.jsonl").string()))
        << log.Dump();
    // The event reaches the log even though its line could not be written to the file.
    EXPECT_TRUE(log.Contains("TrackCustomEvent WorldUpgrade [1]"));
}
