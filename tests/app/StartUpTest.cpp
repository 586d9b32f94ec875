// Runs the real executable headless and checks what a player's first start logs and saves.
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Starts the real game as a separate process on a temp folder of the test's own, then judges it
// from outside by its exit code, its output and the files it leaves. Several tests start the game
// again on the same folder, because what they check is carried from one run to the next: the crash
// notice, the analytics events and the offline stamp. The order of those runs is therefore part of
// the test. Scripts steer a run and dump its state as JSON at chosen moments. The folder is
// removed as the last step, so a failed ASSERT, which returns early, leaves it on disk.
TEST(StartUp, LogsTheStartLinesAndEveryTableInOrder)
{
    const auto dir = FreshTempDir("test-start");
    RunResult run = RunGame("--headless --frames 120 --data " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {
        " Launch Awake Begin......",        " ZkFrameWork Version:0.2.3",
        "LoadTable:<world> start ...",      "LoadTable:<world> end !!! cnt:6",
        "LoadTable:<floor> start ...",      "LoadTable:<floor> end !!! cnt:9",
        "LoadTable:<units> start ...",      "LoadTable:<units> end !!! cnt:103",
        "LoadTable:<worldlevel> start ...", "LoadTable:<worldlevel> end !!! cnt:6",
    };
    // Each search starts where the last line was found, so a line that is present but too early
    // counts as missing.
    size_t at = 0;
    for (const std::string& line : expected)
    {
        // The bracket before and the newline after pin the end of the log prefix and of the line:
        // "cnt:6" cannot match inside "cnt:60", and "<world>" does not match "<worldlevel>".
        const size_t found = run.output.find("] " + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: \"" << line << "\"\n" << run.output;
        at = found;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "riftguard.log"));
    std::filesystem::remove_all(dir);
}

TEST(StartUp, ScriptErrorsStopWithTheirLineAndANonZeroExit)
{
    const auto dir = FreshTempDir("test-script");
    const auto script = dir / "bad.txt";
    std::ofstream(script) << "frames 2\nbogus\n";
    RunResult run = RunGame("--headless --data " + dir.string() + " --script " + script.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(script.string() + ":2: unknown command \"bogus\""), std::string::npos)
        << run.output;
    std::filesystem::remove_all(dir);
}

TEST(StartUp, DumpWritesTheGameState)
{
    const auto dir = FreshTempDir("test-dump");
    const auto script = dir / "dump.txt";
    const auto out = dir / "state.json";
    // The dump path is absolute, since the game runs in whatever directory the test was started
    // from.
    std::ofstream(script) << "wait 1\ndump " << out.string() << "\n";
    RunResult run = RunGame("--headless --data " + dir.string() + " --script " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    // A plain text search is enough here; it relies on the dump putting one space after the colon.
    EXPECT_NE(text.str().find("\"isInit\": true"), std::string::npos) << text.str();
    std::filesystem::remove_all(dir);
}

namespace
{
std::vector<std::filesystem::path> CrashReportsIn(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        // Searching backwards from position 0 can only match at position 0, so this asks whether
        // the name starts with "crash-".
        if (entry.path().filename().string().rfind("crash-", 0) == 0)
        {
            found.push_back(entry.path());
        }
    }
    return found;
}

unsigned ModeOf(const std::filesystem::path& path)
{
    // The mask keeps the permission bits along with set-user, set-group and sticky, so comparing
    // with 0600 also demands that those three are off.
    return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::all);
}
} // namespace

TEST(StartUp, ACrashLeavesAReportThatTheNextStartNames)
{
    const auto dir = FreshTempDir("test-crash");
    RunResult run = RunGame("--headless --frames 5 --data " + dir.string() + " --crash-test");
    // Only a non-zero code is asked for, because the process ends by a crash and not by an exit
    // code the game chose.
    EXPECT_NE(run.exitCode, 0);
    // The match stops at "crash-" because the rest of the file name is not known in advance; the
    // folder listing below finds it.
    EXPECT_NE(run.output.find("Fatal signal: SIGSEGV (segmentation fault); crash report written to " +
                              (dir / "crash-").string()),
              std::string::npos)
        << run.output;
    const std::vector<std::filesystem::path> reports = CrashReportsIn(dir);
    // Exactly one report must exist, and the assertion also guards the reports[0] used from here
    // on.
    ASSERT_EQ(reports.size(), 1u) << run.output;
    const std::string report = ReadText(reports[0]);
    EXPECT_NE(report.find("signal: SIGSEGV (segmentation fault)\n"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("version: riftguard ") + RIFTGUARD_VERSION + " ("), std::string::npos)
        << report;
    // The backtrace names the game's own frames, the crashing one first.
    EXPECT_NE(report.find("CrashForTest"), std::string::npos) << report;
    // The frame of main shows that the backtrace reaches down to the program's entry and that its
    // symbols can be resolved.
    EXPECT_NE(report.find("(main+"), std::string::npos) << report;
    EXPECT_EQ(ModeOf(reports[0]), 0600u);

    const std::string named = "The last run crashed; its crash report is " + reports[0].string();
    // This must be the first start after the crash. Another run placed in between would use up the
    // notice, and the check would fail.
    RunResult next = RunGame("--headless --frames 5 --data " + dir.string());
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_NE(next.output.find(named), std::string::npos) << next.output;
    // The report file is still in the folder at this point, so the notice has to depend on more
    // than a report being there.
    RunResult later = RunGame("--headless --frames 5 --data " + dir.string());
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(later.output.find("The last run crashed"), std::string::npos) << "named once only\n"
                                                                            << later.output;
    std::filesystem::remove_all(dir);
}

TEST(StartUp, TheLogOpensWithTheBuildTheSystemAndTheMode)
{
    const auto dir = FreshTempDir("test-banner");
    RunResult run = RunGame("--headless --frames 5 --data " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream log(dir / "riftguard.log");
    std::string first;
    // Only the first line is read, so a banner written after any other log line fails the test.
    std::getline(log, first);
    EXPECT_NE(first.find(std::string("] riftguard ") + RIFTGUARD_VERSION + " (" + RIFTGUARD_BUILD_TYPE +
                         ") on Linux "),
              std::string::npos)
        << first;
    EXPECT_NE(first.find(", headless"), std::string::npos) << first;
    std::filesystem::remove_all(dir);
}

TEST(StartUp, ASaveNamedAloneKeepsTheLogAndAnalyticsBesideItAndPrivate)
{
    const auto dir = FreshTempDir("test-lone-save");
    const auto home = dir / "home";
    // Neither "slots" nor "two" exists yet, so the game has to create both levels before it can
    // open the save.
    const auto folder = dir / "slots" / "two";
    // The four variables are removed so that settings of the machine running the tests cannot
    // redirect the files. HOME points into the temp folder, where a stray write to the default
    // place would show up as ".local".
    const int code = RunCommand(
        "env -u XDG_DATA_HOME -u XDG_STATE_HOME -u RIFTGUARD_DATA -u RIFTGUARD_SAVE HOME=" + home.string() +
        " " + RIFTGUARD_EXE + " --headless --frames 60 --save " + (folder / "slot.db").string() +
        " >/dev/null 2>&1");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ModeOf(folder), 0700u);
    for (const char* name : {"slot.db", "riftguard.log", "analytics.jsonl"})
    {
        ASSERT_TRUE(std::filesystem::exists(folder / name)) << name;
        EXPECT_EQ(ModeOf(folder / name), 0600u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(home / ".local")) << "nothing goes to the default folders";
    std::filesystem::remove_all(dir);
}

TEST(StartUp, AFirstStartDumpsTheModelOfANewGame)
{
    const auto dir = FreshTempDir("test-model");
    const auto script = dir / "dump.txt";
    const auto out = dir / "state.json";
    std::ofstream(script) << "wait 2\ndump " << out.string() << "\n";
    RunResult run = RunGame("--headless --data " + dir.string() + " --script " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json dump = ReadJson(out);
    // A dump that cannot be parsed is a discarded value, and looking up keys in it would throw, so
    // this has to stop the test first.
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["currentWorldID"], 1);
    EXPECT_EQ(dump["worldLevel"], 1);
    EXPECT_EQ(dump["gold"], 0.0);
    EXPECT_EQ(dump["gem"], 0.0);
    EXPECT_EQ(dump["earnCoin"], 0.0);
    EXPECT_EQ(dump["earnGem"], 0.0);
    // The cost is what the line asks while still at level 0, that is, the price of its first
    // purchase.
    const std::pair<const char*, double> lines[] = {{"Machine", 0}, {"Income", 100}, {"Merge", 0},
                                                    {"Land", 0},    {"Power", 1},    {"Defence", 1},
                                                    {"Health", 1}};
    for (const auto& [name, cost] : lines)
    {
        EXPECT_EQ(dump["upgrades"][name]["level"], 0) << name;
        EXPECT_EQ(dump["upgrades"][name]["cost"], cost) << name;
    }
    // Level 1 of the world-level table has six slots, all empty on a first start.
    ASSERT_EQ(dump["floors"].size(), 6u) << dump.dump(2);
    for (const auto& floor : dump["floors"])
    {
        EXPECT_EQ(floor["level"], 0);
        EXPECT_EQ(floor["unlock"], false);
        EXPECT_EQ(floor["index"], -1);
    }

    // The first start records world level 1 once; a second start records nothing more.
    auto levelEvents = [&dir]
    {
        std::vector<std::string> found;
        std::ifstream events(dir / "analytics.jsonl");
        for (std::string line; std::getline(events, line);)
        {
            // With exceptions switched off, a line that is not valid JSON comes back as discarded
            // and is skipped instead of ending the test.
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded() && event["name"] == "WorldUpgrade")
            {
                // The arguments are kept as compact JSON text, so an event for level 1 becomes
                // "[1]".
                found.push_back(event["args"].dump());
            }
        }
        return found;
    };
    // Comparing the whole list checks the number of events as well as the level: a repeated event
    // would give two entries and fail.
    EXPECT_EQ(levelEvents(), std::vector<std::string>{"[1]"});
    RunResult again = RunGame("--headless --frames 30 --data " + dir.string());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // The log is read again from its beginning, so the first start's event is still in it and must
    // remain the only one.
    EXPECT_EQ(levelEvents(), std::vector<std::string>{"[1]"});
    std::filesystem::remove_all(dir);
}

TEST(StartUp, QuitAndFocusReachTheOfflineCheck)
{
    const auto dir = FreshTempDir("test-offline");
    // A run without any focus change: only its quit can store the stamp.
    RunResult first = RunGame("--headless --frames 30 --data " + dir.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;

    const auto script = dir / "focus.txt";
    const auto atStart = dir / "start.json";
    const auto afterReturn = dir / "return.json";
    // The first dump is taken before this run loses focus, so it still shows the stamp that the
    // previous run left. The second follows the return of focus.
    std::ofstream(script) << "wait 1\ndump " << atStart.string() << "\nfocus lost\nfocus gained\ndump "
                          << afterReturn.string() << "\n";
    RunResult run = RunGame("--headless --data " + dir.string() + " --script " + script.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("] OffTime :"), std::string::npos) << run.output;
    const nlohmann::json start = ReadJson(atStart);
    const nlohmann::json back = ReadJson(afterReturn);
    ASSERT_FALSE(start.is_discarded());
    ASSERT_FALSE(back.is_discarded());
    EXPECT_EQ(start["offline"]["hasInit"], true);
    const int64_t quitStamp = start["offline"]["offlineDate"].get<int64_t>();
    EXPECT_GT(quitStamp, 0) << "the first run's quit stored the stamp";
    // An equal stamp is accepted because both runs can fall within the same second, the unit the
    // stamp counts in.
    EXPECT_GE(back["offline"]["offlineDate"].get<int64_t>(), quitStamp);
    // A first start: no boost, the skill at the start of its cooldown (no portal, so it waits).
    EXPECT_EQ(back["timers"]["speedMul"], 1.0);
    EXPECT_EQ(back["timers"]["boost"], false);
    EXPECT_EQ(back["timers"]["curSkillTime"], 60.0);
    EXPECT_EQ(back["timers"]["curGoldTime"], 0.0);
    std::filesystem::remove_all(dir);
}
