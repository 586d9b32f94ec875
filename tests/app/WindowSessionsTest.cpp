// Plays tests/app/scripts/{WorldLevelUp,OfflineReturn,FlyRewardBoost}.txt with the real executable
// on crafted saves and checks the dumps.
#include "app/CraftedSave.h"
#include "app/GameRun.h"
#include "data/SaveNumber.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
// Gives each test a folder holding the save under "data", the dumps and the captured output. A
// test crafts the save if it needs to, plays a script to its end and then reads the dumps. Since
// Play can be called again on the same folder, a second run continues from what the first one
// saved.
class WindowSessions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps tests apart when they run at the same
        // time.
        dir = FreshTempDir(std::string("test-sessions-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game headless in `dir` (the dumps land there) with a script of tests/app/scripts.
    int Play(const std::string& script, const std::string& extra = "")
    {
        const std::string path = std::string(RIFTGUARD_SOURCE_DIR) + "/tests/app/scripts/" + script;
        // The scripts name their dumps by relative paths, so the change of directory puts them in
        // the test's folder. The output file is overwritten on each call, so Output() shows the
        // latest run only.
        const std::string command = "cd " + dir.string() + " && " + RIFTGUARD_EXE + " --headless --data " +
                                    (dir / "data").string() + " --script " + path + " " + extra + " > " +
                                    (dir / "out.txt").string() + " 2>&1";
        return RunCommand(command);
    }
    // Writes values into the save as the game would find them at its next start.
    void Craft(const std::function<void(PrefStore&)>& write) { CraftSave(dir / "data" / "prefs.db", write); }
    nlohmann::json Dump(const std::string& name) const { return ReadJson(dir / name); }
    std::string Output() const { return ReadText(dir / "out.txt"); }

    std::filesystem::path dir;
};
} // namespace

TEST_F(WindowSessions, TheMapButtonLevelsACraftedWorldUp)
{
    Craft(
        [](PrefStore& save)
        {
            // Balances are saved as text, while levels and tiles are saved as integers; the
            // crafted values have to use the same kinds.
            save.SetString("Gold", "9000");
            save.SetString("Gem", "60000");
            save.SetString("EarnCoin", "9000");
            save.SetString("EarnGem", "60000");
            // The land level matches the six tiles set below, which fill all six slots of the
            // board at world level 1.
            save.SetInt("World_1_Land_Level", 6);
            save.SetInt("World_1_Machine_Level", 2);
            save.SetInt("World_1_Power_Level", 4);
            for (int tile = 0; tile < 6; ++tile)
            {
                // The keys run from "World_1_0" to "World_1_5".
                save.SetInt("World_1_" + std::to_string(tile), 1);
            }
        });
    ASSERT_EQ(Play("WorldLevelUp.txt"), 0) << Output();
    const nlohmann::json before = Dump("before.json");
    ASSERT_FALSE(before.is_discarded()) << Output();
    // This confirms that the crafted values really meet the conditions for the next level; without
    // it, a failure further down would be hard to place.
    EXPECT_EQ(before["canUpgradeWorld"], true) << before.dump();
    EXPECT_EQ(Dump("window.json")["openWindows"],
              nlohmann::json::array({"MainWindow", "WorldUpgradeWindow"}));
    // This dump falls in the middle of the change of level, between the press in the window and
    // the new board.
    EXPECT_EQ(Dump("curtain.json")["gameState"], "Loading");
    const nlohmann::json after = Dump("after.json");
    EXPECT_EQ(after["gameState"], "Main");
    EXPECT_EQ(after["worldLevel"], 2);
    EXPECT_EQ(after["gold"], 0.0);
    EXPECT_EQ(after["gem"], 0.0);
    EXPECT_EQ(after["earnCoin"], 0.0);
    EXPECT_EQ(after["earnGem"], 0.0);
    EXPECT_EQ(after["mulIncome"], 2.0) << "payments at the new level's Mul";
    for (const char* line : {"Machine", "Income", "Merge", "Land", "Power", "Defence", "Health"})
    {
        EXPECT_EQ(after["upgrades"][line]["level"], 0) << line;
    }
    ASSERT_EQ(after["floors"].size(), 8u) << "the new level's board";
    for (const auto& floor : after["floors"])
    {
        EXPECT_EQ(floor["level"], 0);
        EXPECT_EQ(floor["unlock"], false);
    }
}

TEST_F(WindowSessions, TwoHoursAwayAreOfferedAndPaidAtTheNextStart)
{
    // A first run buys a tile and a portal, so that the world earns; it quits, storing the stamp.
    ASSERT_EQ(Play("FlyRewardBoost.txt", "--seed 1"), 0) << Output();
    int64_t stamp = 0;
    Craft(
        [&stamp](PrefStore& save)
        {
            // The callback reads the stored stamp before replacing it, and hands it out through
            // the capture so that it can be checked afterwards.
            stamp = SaveNumber::ParseInt64(save.GetString("OfflineDate", "0"), 0);
            // Moving the stamp back 7200 seconds makes the next start see two hours of absence: a
            // stamp of 1000000 becomes 992800.
            save.SetString("OfflineDate", SaveNumber::FormatInt64(stamp - 7200));
        });
    // A save without a stamp reads as 0 and stops the test here, before the second run.
    ASSERT_GT(stamp, 0);
    ASSERT_EQ(Play("OfflineReturn.txt"), 0) << Output();
    const nlohmann::json offered = Dump("offered.json");
    ASSERT_FALSE(offered.is_discarded()) << Output();
    const double income = offered["income"]["gold"].get<double>();
    // With no income the expected reward would be 0 and the comparison below would prove nothing.
    ASSERT_GT(income, 0.0);
    EXPECT_EQ(offered["openWindows"], nlohmann::json::array({"MainWindow", "OfflineWindow"}));
    const double reward = offered["offline"]["offeredReward"].get<double>();
    // The tolerance is three seconds of income: at 5 gold a second the reward must lie within 15
    // of 36000.
    EXPECT_NEAR(reward, income * 7200.0, income * 3.0) << "two hours, give or take the seconds of the runs";
    const nlohmann::json paid = Dump("paid.json");
    EXPECT_EQ(paid["openWindows"], nlohmann::json::array({"MainWindow"}));
    EXPECT_EQ(paid["offline"]["offeredReward"], 0.0);
    // The world goes on earning between the two dumps, so the balance may grow by more than the
    // reward but not by less.
    EXPECT_GE(paid["gold"].get<double>() - offered["gold"].get<double>(), reward);
    EXPECT_GE(paid["earnCoin"].get<double>() - offered["earnCoin"].get<double>(), reward);
}

TEST_F(WindowSessions, AFlyingRewardLeadsToASponsorBreakAndARunningBoost)
{
    // The fixed seed makes the random draws repeat from run to run.
    ASSERT_EQ(Play("FlyRewardBoost.txt", "--seed 1"), 0) << Output();
    const nlohmann::json reward = Dump("reward.json");
    ASSERT_FALSE(reward.is_discarded()) << Output();
    EXPECT_EQ(reward["timers"]["isShowFly"], true) << "the reward is out";
    EXPECT_EQ(Dump("offer.json")["openWindows"], nlohmann::json::array({"MainWindow", "ADWindow"}));
    const nlohmann::json inBreak = Dump("break.json");
    EXPECT_EQ(inBreak["openWindows"],
              nlohmann::json::array({"MainWindow", "ADWindow", "SponsorBreakWindow"}));
    EXPECT_EQ(inBreak["timers"]["boost"], false) << "nothing before the break has run";
    // The flying reward draws its kind (speed boost or double income) from the seeded generator,
    // so whichever was offered must now be running and counting down.
    const nlohmann::json boost = Dump("boost.json");
    EXPECT_EQ(boost["openWindows"], nlohmann::json::array({"MainWindow"}));
    const bool speed = boost["timers"]["boost"] == true;
    // The two flags must differ, which rules out both rewards running as well as neither.
    EXPECT_NE(speed, boost["timers"]["doubleIncome"] == true) << "exactly one reward runs";
    EXPECT_EQ(boost["timers"]["speedMul"], speed ? 2.0 : 1.0);
    EXPECT_EQ(boost["timers"]["profitMul"], speed ? 1.0 : 2.0);
    // Only the timer of the reward that was drawn is followed, since the other one is not running.
    const char* timer = speed ? "boostTime" : "incomeTime";
    const nlohmann::json later = Dump("later.json");
    const double left = boost["timers"][timer].get<double>();
    EXPECT_GT(left, 295.0);
    // The difference between the two dumps is compared, not either value, so it does not matter
    // how long the boost had already run.
    EXPECT_NEAR(left - later["timers"][timer].get<double>(), 2.0, 0.05) << "counting down";
}
