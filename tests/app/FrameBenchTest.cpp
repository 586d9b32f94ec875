#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
double NumberAfter(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? std::stod(match[1].str()) : -1.0;
}
} // namespace

// The frame benchmark's report: the phase table, the slowest frames, the kill counts and, asked
// for, the allocation stacks, whose counts add up to the allocations of the measured frames.
TEST(FrameBench, ReportsPhasesSlowFramesKillsAndStacksThatAccountForEveryAllocation)
{
    const std::filesystem::path dir = FreshTempDir("framebench");
    // The measured frames take the switch from the loading curtain to the main window: they allocate.
    const RunResult run =
        RunGame("--bench 90 --warmup 20 --seed 1 --data " + dir.string() + " --bench-stacks 1000");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* piece :
         {"phase times (us)", "physics", "crowd", "render", "median over frames", "mean of slowest 1",
          "slow frame ", "kills 0  spawns 0", "allocations in frames with no kill or spawn"})
    {
        EXPECT_NE(run.output.find(piece), std::string::npos) << piece << "\n" << run.output;
    }
    const double mean = NumberAfter(run.output, R"(allocations per frame mean ([\d.]+))");
    ASSERT_GT(mean, 0.0) << run.output;
    const double traced = NumberAfter(run.output, R"(allocation stacks: (\d+) allocations in \d+ stacks)");
    EXPECT_NE(run.output.find("allocation stack: "), std::string::npos) << run.output;
    // The mean is printed to a tenth: 90 frames leave it 4.5 allocations either way.
    EXPECT_NEAR(traced, mean * 90.0, 4.6) << run.output;
    EXPECT_EQ(run.output.find("found no room"), std::string::npos) << "the table holds every stack";
}
