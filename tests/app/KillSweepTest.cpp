/*
 * Plays one scripted action over and over on copies of the same crafted save, killing the game one
 * write later each round. A test calls Craft first, because Run copies that folder. Sweep then
 * records the progress without and with the action, and holds what every killed run leaves behind
 * against those two. Progress learns this by starting the game again, so a restart on the
 * interrupted save is part of each check.
 */
#include "app/CraftedSave.h"
#include "app/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <functional>

namespace
{
// The game killed before each save statement of one player action, restarted each time: the save
// must hold the state from before the action or the state after it, never one in between.
class KillSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = FreshTempDir(std::string("kill-sweep-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Craft(const std::function<void(PrefStore&)>& write)
    {
        CraftSave(dir / "crafted" / "prefs.db", write);
    }

    // Runs the game on a copy of the crafted save; returns the shell's exit code.
    int Run(const std::string& script, const std::string& extra)
    {
        // Each run starts from the crafted save alone. Without the removal, leftovers of a killed
        // run would remain, and the copy would fail on files that already exist, since no
        // overwrite option is given.
        std::filesystem::remove_all(dir / "run");
        std::filesystem::copy(dir / "crafted", dir / "run", std::filesystem::copy_options::recursive);
        return Continue(script, extra);
    }
    // Runs the game again on the save the last run left behind.
    int Continue(const std::string& script, const std::string& extra = "")
    {
        std::ofstream(dir / "script.txt", std::ios::trunc) << script;
        // The cd makes a relative path in a script, such as "dump state.json", land in the test's
        // folder, where Progress looks for it.
        return RunCommand("cd " + dir.string() + " && " + RIFTGUARD_EXE + " --headless --data " +
                          (dir / "run").string() + " --script " + (dir / "script.txt").string() + " " +
                          extra + " > " + (dir / "out.txt").string() + " 2>&1");
    }

    // What a player action may change: balances, levels, the board's floors, the current world.
    nlohmann::json Progress()
    {
        // This start carries no kill switch, so it must end with 0 even on a save that was cut off
        // halfway.
        EXPECT_EQ(Continue("frames 2\ndump state.json\nquit\n"), 0);
        const nlohmann::json state = ReadJson(dir / "state.json");
        if (state.is_discarded())
        {
            // A missing or broken dump goes back as it is, because the lookups below need an
            // object. Sweep rejects it for its baselines.
            return state;
        }
        // One [level, unlock] pair per floor in board order, so a change in a single floor makes
        // the whole value differ.
        nlohmann::json floors = nlohmann::json::array();
        for (const auto& floor : state["floors"])
        {
            floors.push_back({floor["level"], floor["unlock"]});
        }
        nlohmann::json lines = nlohmann::json::object();
        for (const auto& [name, line] : state["upgrades"].items())
        {
            lines[name] = line["level"];
        }
        // Only the fields named here are compared; a difference elsewhere in the dump does not
        // fail the sweep.
        return {{"gold", state["gold"]},
                {"gem", state["gem"]},
                {"worldLevel", state["worldLevel"]},
                {"world", state["currentWorldID"]},
                {"floors", floors},
                {"lines", lines},
                {"earnCoin", state["earnCoin"]},
                {"earnGem", state["earnGem"]}};
    }

    // Sweeps K = 1, 2, ... until the action completes without being killed.
    void Sweep(const std::string& action)
    {
        // The baseline also goes through a game start, with an empty script, so whatever a start
        // alone changes is not mistaken for the action's effect.
        ASSERT_EQ(Run("", ""), 0);
        const nlohmann::json before = Progress();
        ASSERT_EQ(Run(action, ""), 0);
        const nlohmann::json after = Progress();
        ASSERT_FALSE(before.is_discarded());
        // If both were equal, the check in the loop could not tell a save with the action from one
        // without it.
        ASSERT_NE(before, after) << "the action must change the save";
        int killed = 0;
        for (int k = 1; k <= 500; ++k)
        {
            const int code = Run(action, "--kill-at-write " + std::to_string(k));
            const nlohmann::json state = Progress();
            EXPECT_TRUE(state == before || state == after)
                << "killed before statement " << k << ":\n"
                << state.dump() << "\nbefore: " << before.dump() << "\nafter: " << after.dump();
            // Through the shell a killed game shows as 128 + the signal.
            if (code != -1 && code != 128 + SIGKILL)
            {
                // Any other code means the game finished before reaching statement k, so the old
                // state no longer passes. An action of 7 statements is killed for k = 1 to 7, then
                // completes at k = 8 with killed at 7.
                EXPECT_EQ(code, 0);
                EXPECT_EQ(state, after);
                break;
            }
            ++killed;
        }
        // At least three kill points are required; with fewer, there would hardly be a middle to
        // interrupt.
        EXPECT_GT(killed, 2) << "the action wrote its save in too few statements to test";
    }

    std::filesystem::path dir;
};
} // namespace

// Three unlocked floors of the same level, with indexes 0 to 2, give the Merge button something to
// work on. The first wait of 1.5 s outlasts the one-second loading curtain, so the tap reaches the
// main window.
TEST_F(KillSweep, AMergeIsSavedWholeOrNotAtAll)
{
    Craft(
        [](PrefStore& save)
        {
            save.SetString("Gold", "9000");
            save.SetString("Gem", "60000");
            save.SetInt("World_1_Land_Level", 4);
            save.SetInt("World_1_Machine_Level", 3);
            for (int tile = 0; tile < 4; ++tile)
            {
                save.SetInt("World_1_" + std::to_string(tile), 1);
            }
            for (int floor = 1; floor <= 3; ++floor)
            {
                const std::string key = "WorldLevel_1_Floor" + std::to_string(floor) + "_";
                save.SetInt(key + "Level", 1);
                save.SetInt(key + "Unlock", 1);
                save.SetInt(key + "Index", floor - 1);
            }
        });
    Sweep("wait 1.5\ntap UIRoot/NormalPanel/Win_MainWindow/UpgradePanel/Merge\nwait 2\nquit\n");
}

// Takes two taps: the first opens the upgrade window, and the wait of 1 s lets it appear before
// its button is tapped. EarnCoin and EarnGem are crafted too, and Progress compares them along
// with the balances.
TEST_F(KillSweep, AWorldLevelUpIsSavedWholeOrNotAtAll)
{
    Craft(
        [](PrefStore& save)
        {
            save.SetString("Gold", "9000");
            save.SetString("Gem", "60000");
            save.SetString("EarnCoin", "9000");
            save.SetString("EarnGem", "60000");
            save.SetInt("World_1_Land_Level", 6);
            save.SetInt("World_1_Machine_Level", 2);
            save.SetInt("World_1_Power_Level", 4);
            for (int tile = 0; tile < 6; ++tile)
            {
                save.SetInt("World_1_" + std::to_string(tile), 1);
            }
        });
    Sweep("wait 1.5\ntap UIRoot/NormalPanel/Win_MainWindow/MainTop/btnMap\nwait 1\n"
          "tap UIRoot/ModalPanel/Win_WorldUpgradeWindow/bg/btnUpgrade\nwait 2\nquit\n");
}

// Progress holds both the gems and the current world, so a save with the price paid but the rest
// of the action missing would match neither baseline.
TEST_F(KillSweep, BuyingAndEnteringAWorldIsSavedWholeOrNotAtAll)
{
    Craft(
        [](PrefStore& save)
        {
            save.SetString("Gold", "9000");
            save.SetString("Gem", "300");
            save.SetInt("World_1_Land_Level", 2);
            save.SetInt("World_1_0", 1);
        });
    Sweep(
        "wait 1.5\ntap UIRoot/NormalPanel/Win_MainWindow/MenuButtons/btnWorld\nwait 1\n"
        "tap UIRoot/ModalPanel/Win_WorldWindow/Root/outline/BG/WorldPanel/World_2/imgEnable/btnUnlock\nwait "
        "2\nquit\n");
}
