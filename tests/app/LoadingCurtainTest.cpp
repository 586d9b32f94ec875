// Runs the real executable headless: the start-up shows the loading curtain and leaves it after 1 s.
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
} // namespace

// Takes two dumps, at 0.9 s and at 0.9 + 0.2 = 1.1 s, one on either side of the moment the curtain
// leaves.
TEST(LoadingCurtain, TheStartUpShowsTheCurtainForOneSecondThenEntersMain)
{
    const auto dir = FreshTempDir("test-curtain");
    const auto script = dir / "curtain.txt";
    // The unnamed stream is closed at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(script) << "wait 0.9\ndump " << (dir / "early.json").string() << "\nwait 0.2\ndump "
                          << (dir / "late.json").string() << "\n";
    const std::string command = std::string(RIFTGUARD_EXE) + " --headless --data " + dir.string() +
                                " --script " + script.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(RunCommand(command), 0) << command;

    const nlohmann::json early = ReadJson(dir / "early.json");
    EXPECT_EQ(early.value("gameState", ""), "Loading") << early.dump();
    EXPECT_EQ(early["openWindows"], nlohmann::json::array({"LoadingWindow"})) << early.dump();
    // Initialisation is already done behind the curtain. The default of false makes a missing key
    // fail.
    EXPECT_EQ(early.value("isInit", false), true);
    const nlohmann::json late = ReadJson(dir / "late.json");
    EXPECT_EQ(late.value("gameState", ""), "Main") << late.dump();
    // Only the curtain's absence is checked, so other windows may be open by then.
    EXPECT_EQ(std::count(late["openWindows"].begin(), late["openWindows"].end(), "LoadingWindow"), 0)
        << late.dump();
    std::filesystem::remove_all(dir);
}
