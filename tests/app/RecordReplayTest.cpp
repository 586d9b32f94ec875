// Records headless sessions with random taps through the real executable and replays them: the dumps
// at every dump point and at the end come out byte for byte the same; mismatched replays are refused.
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first land, the first portal and a kill, with random presses, drags, focus changes and a spell
// minimised between.
std::string RandomSession(unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::ostringstream script;
    script << "wait 1.5\n"
           << "tap UIRoot/NormalPanel/Win_MainWindow/UpgradePanel/Land\nwait 0.5\n"
           << "tap World_1(Clone)/Land/Land_0/Unlock/imgBG\nwait 1\n"
           << "tap UIRoot/NormalPanel/Win_MainWindow/UpgradePanel/Machine\nwait 2\n";
    for (int i = 0; i < 30; ++i)
    {
        const int x = pick(0, 449);
        const int y = pick(0, 799);
        script << "press " << x << ' ' << y << '\n';
        if (pick(0, 3) == 0)
        {
            script << "move " << pick(0, 449) << ' ' << pick(0, 799) << '\n';
        }
        script << "release " << x << ' ' << y << "\nwait " << pick(1, 8) * 0.25 << '\n';
        if (i == 10)
        {
            script << "focus lost\nwait 2\nfocus gained\n";
        }
        if (i == 20)
        {
            // Time away: no frames run while minimised, and the clock moves on.
            script << "window minimise\nwait 90\nwindow restore\nclock 45\n";
        }
        if (i % 10 == 9)
        {
            script << "dump point_" << i << ".json\n";
        }
    }
    return script.str();
}

class RecordReplay : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override { dir = FreshTempDir("record-replay-" + std::to_string(GetParam())); }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& args)
    {
        return RunCommand("cd " + dir.string() + " && " + RIFTGUARD_EXE + " " + args + " >> out.txt 2>&1");
    }
    std::string Output() const { return ReadAll(dir / "out.txt"); }

    fs::path dir;
};

TEST_P(RecordReplay, ReplayReachesTheSameDumpsByteForByte)
{
    std::ofstream(dir / "taps.txt") << RandomSession(GetParam());
    ASSERT_EQ(Run("--headless --seed " + std::to_string(GetParam()) +
                  " --data rec --script taps.txt --record tape.rec --dump-end end.json"),
              0)
        << Output();
    ASSERT_EQ(Run("--headless --replay tape.rec --replay-dumps replayed --dump-end replayed/end.json"), 0)
        << Output();
    for (const char* name : {"point_9.json", "point_19.json", "point_29.json", "end.json"})
    {
        const std::string recorded = ReadAll(dir / name);
        ASSERT_FALSE(recorded.empty()) << name;
        EXPECT_EQ(recorded, ReadAll(dir / "replayed" / name)) << name;
    }
    // The session did something the replay had to repeat: a portal stands and enemies died.
    EXPECT_NE(ReadAll(dir / "end.json").find("\"unlock\": true"), std::string::npos);
    EXPECT_EQ(Output().find("went another way"), std::string::npos) << Output();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordReplay, ::testing::Values(3u, 41u),
                         [](const ::testing::TestParamInfo<unsigned>& caseInfo)
                         { return "Seed" + std::to_string(caseInfo.param); });

TEST(RecordReplayChecks, ReplayRefusesAnotherSeedOrStepOrABrokenFile)
{
    const fs::path dir = FreshTempDir("record-replay-checks");
    std::ofstream(dir / "short.txt") << "wait 1\npress 100 100\nrelease 100 100\nwait 1\n";
    const std::string exe = std::string(RIFTGUARD_EXE);
    ASSERT_EQ(
        RunCommand("cd " + dir.string() + " && " + exe +
                   " --headless --seed 5 --data rec --script short.txt --record tape.rec > /dev/null 2>&1"),
        0);
    struct Case
    {
        std::string args;
        std::string message;
    };
    const std::string tape = (dir / "tape.rec").string();
    // A recording whose process died before it ended: every line but the last.
    const std::string whole = ReadAll(dir / "tape.rec");
    std::ofstream(dir / "cut.rec") << whole.substr(0, whole.rfind("end "));
    const Case cases[] = {
        {"--replay " + tape + " --seed 6", "was recorded with --seed 5; it cannot be replayed with --seed 6"},
        {"--replay " + tape + " --dt 0.02", "cannot be replayed with --dt 0.0199999996"},
        {"--replay " + (dir / "cut.rec").string(), "cut short"},
        {"--replay " + tape + " --script " + (dir / "short.txt").string(), "leave out --script"},
    };
    for (const Case& c : cases)
    {
        const RunResult result = RunGame("--headless " + c.args);
        EXPECT_EQ(result.exitCode, 2) << c.args;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.args << "\n" << result.output;
    }
    // The recorded seed and step are used when none are given.
    EXPECT_EQ(RunGame("--headless --replay " + tape).exitCode, 0);
    fs::remove_all(dir);
}
} // namespace
