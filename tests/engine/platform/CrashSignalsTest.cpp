// The crash reports left in the log folder: the newest is found by its time stamp, old ones are pruned.
#include "engine/platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

TEST(CrashReports, TheNewestIsFoundAndOnlyTheNewestFewAreKept)
{
    // The process id in the folder name keeps test runs on the same machine out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("riftguard-crashes-" + std::to_string(getpid()));
    // Ids come round again, and a report left by an earlier run would break the check that an
    // empty folder gives an empty path.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(CrashSignals::NewestReport(dir), std::filesystem::path());
    // The newest stamp is third in the list, so neither the first nor the last file written is the
    // answer. Around midnight the date must outweigh the time: 20261225-000001 is newer than
    // 20261224-235959.
    for (const char* stamp : {"20261224-235959", "20261225-000001", "20250101-120000", "20261225-000000"})
    {
        std::ofstream(dir / (std::string("crash-") + stamp + ".txt")) << "report\n";
    }
    std::ofstream(dir / "riftguard.log") << "not a report\n";
    std::ofstream(dir / "crash-notes.md") << "not a report either\n";

    EXPECT_EQ(CrashSignals::NewestReport(dir), dir / "crash-20261225-000001.txt");
    CrashSignals::PruneReports(dir, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "crash-20261225-000001.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "crash-20261225-000000.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "crash-20261224-235959.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "crash-20250101-120000.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "riftguard.log"));
    EXPECT_TRUE(std::filesystem::exists(dir / "crash-notes.md"));
    std::filesystem::remove_all(dir);
}
