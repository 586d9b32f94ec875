/*
 * Checks the world level: how it is loaded, what permits a level-up, what a level-up resets, and
 * how the model behaves at the last level or without a table row. UpgradeMgr uses the
 * RefWorldLevel row of the current level for the slot count, the income multiplier and the
 * requirements. WorldUpgrade moves to the next level and restarts floors, upgrade lines and earned
 * totals, while the tests clear the gold and gem balances in a separate step. Restart is used to
 * show that a state comes back from the save and does not just survive in memory.
 */
#include "ModelFixture.h"

namespace
{
class WorldLevelTest : public ModelFixture
{
};

// With no level saved, the model starts at 1 and writes that value to the save. GetRefWorld(true)
// returns the current level's row, GetRefWorld(false) the next one's.
TEST_F(WorldLevelTest, AFirstStartIsWorldLevelOne)
{
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 1);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel", 0), 1);
    EXPECT_EQ(UpgradeMgr::Instance().mulIncome, 1.0f);
    EXPECT_EQ(UpgradeMgr::Instance().GetMaxNum(), 6);
    EXPECT_EQ(UpgradeMgr::Instance().GetRefWorld(true)->WorldLevel, 1);
    EXPECT_EQ(UpgradeMgr::Instance().GetRefWorld(false)->WorldLevel, 2);
    EXPECT_FALSE(UpgradeMgr::Instance().IsMax());
}

TEST_F(WorldLevelTest, ASavedLevelIsKeptWithItsMultiplier)
{
    LocalSave::SetInt("WorldLevel", 3);
    Restart();
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 3);
    // The multiplier doubles with each level: 1, 2, 4 and so on up to 32 at level 6. A level-1
    // floor pays 2 times the multiplier, here 2 x 4 = 8.
    EXPECT_EQ(UpgradeMgr::Instance().mulIncome, 4.0f);
    EXPECT_EQ(World().floorList.size(), 10u);
    SetFloors({1});
    EXPECT_EQ(Floor(1).gain, 8.0);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_3_Floor1_Level", 0), 1);
}

struct RuleCase
{
    double earnCoin;
    int landLevel;
    double earnGem;
    bool canUpgrade;
};

TEST_F(WorldLevelTest, LevelUpNeedsGoldEarnedLandAtTheTargetAndGemsEarned)
{
    // The current level's row is edited in place, so the cases below do not depend on the values
    // the fixture loaded.
    RefWorldLevel& row = *RefWorldLevel::cacheMap[1];
    row.SpendCoin = 1000;
    row.SpendGem = 500;
    row.UpgradeNum = 8;
    // All three limits are inclusive and must hold together. Against 1000 gold, land 8 and 500
    // gems, the single misses are 499 gems, 999 gold and land 6; values above the limits pass.
    const RuleCase cases[] = {
        {1000, 8, 499, false}, {1000, 8, 500, true},  {999, 8, 500, false}, {1000, 6, 500, false},
        {1000, 10, 500, true}, {5000, 20, 9e9, true}, {0, 0, 0, false},
    };
    for (const RuleCase& c : cases)
    {
        WorldMgr::Instance().SetEarnCoin(c.earnCoin);
        WorldMgr::Instance().SetEarnGem(c.earnGem);
        Line(UpgradeType::Land).SetLevel(c.landLevel);
        EXPECT_EQ(UpgradeMgr::Instance().CanUpgradeWorld(), c.canUpgrade)
            << c.earnCoin << " gold, land " << c.landLevel << ", " << c.earnGem << " gems";
    }
}

TEST_F(WorldLevelTest, LevelUpStartsTheWorldOverAtTheNextLevel)
{
    SetFloors({3, 2, 1, 1, 0, 0});
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        // Land goes to 6 because the level-up rule compares it with the row's target; the other
        // lines only need to be above 0 to show the reset.
        Line(type).SetLevel(type == UpgradeType::Land ? 6 : 4);
        Line(type).FreshCost();
    }
    // These calls must raise the earned totals as well as the balances, since CanUpgradeWorld
    // looks at what was earned.
    CurrencyMgr::Instance().AddCash(6000);
    CurrencyMgr::Instance().AddGem(60000);
    ASSERT_TRUE(UpgradeMgr::Instance().CanUpgradeWorld());

    MsgLog log{SendType::WorldUpgrade, SendType::OnEarnChange, SendType::GoldChange, SendType::GemChange};
    UpgradeMgr::Instance().WorldUpgrade();
    // The level-up window then wipes both balances.
    CurrencyMgr::Instance().SetGold(0);
    CurrencyMgr::Instance().SetGem(0);

    // Both earned totals are reported before WorldUpgrade reaches the log. GoldChange and
    // GemChange come last, from the two explicit resets, so WorldUpgrade itself reports no balance
    // change.
    EXPECT_EQ(log.Types(),
              (std::vector<SendType>{SendType::OnEarnChange, SendType::OnEarnChange, SendType::WorldUpgrade,
                                     SendType::GoldChange, SendType::GemChange}));
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 2);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel", 0), 2);
    EXPECT_EQ(UpgradeMgr::Instance().mulIncome, 2.0f);
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        EXPECT_EQ(Line(type).Level(), 0) << UpgradeTypeName(type);
        // The >= test depends on the enum order: Power and the types after it are the ones that
        // cost 1 at level 0.
        EXPECT_EQ(Line(type).cost, type == UpgradeType::Income  ? 100.0
                                   : type >= UpgradeType::Power ? 1.0
                                                                : 0.0);
    }
    EXPECT_EQ(FloorLevels(), (std::vector<int>(8, 0)));
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 0.0);
    EXPECT_EQ(WorldMgr::Instance().EarnGem(), 0.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);
    EXPECT_FALSE(UpgradeMgr::Instance().CanUpgradeWorld());

    // A new level-1 floor pays 2 x the new multiplier.
    Line(UpgradeType::Machine).OnUpgrade(false);
    EXPECT_EQ(Floor(1).gain, 4.0);
    EXPECT_EQ(Floor(1).gem, 4.0);
    // The old level's floor records stay where they were.
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor1_Level", 0), 3);
    // The key contains the world level, so the new floor is written beside the old record, and the
    // restart below reads only the level-2 records.
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_2_Floor1_Level", 0), 1);

    Restart();
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 2);
    EXPECT_EQ(World().floorList.size(), 8u);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
}

// The balances, floors and tiles of every world restart at a level-up, so a bought world left with
// its old prices could never buy anything again: its lines restart too.
TEST_F(WorldLevelTest, EveryWorldsLinesRestartOnALevelUp)
{
    // World 2 is not the current world here. Its lines are reset in place, which is why this
    // reference can still be read after the level-up.
    UpgradeInfo& other = *UpgradeMgr::Instance().GetUpgradeInfo(2);
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        other.GetUpgradeItem(type)->SetLevel(type == UpgradeType::Land ? 6 : 4);
        other.GetUpgradeItem(type)->FreshCost();
    }
    // A price above 0 is required first, otherwise the 0 expected for Machine later would prove
    // nothing.
    ASSERT_GT(other.GetUpgradeItem(UpgradeType::Machine)->cost, 0.0);
    UpgradeMgr::Instance().WorldUpgrade();

    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        const UpgradeItemInfo& line = *other.GetUpgradeItem(type);
        EXPECT_EQ(line.Level(), 0) << UpgradeTypeName(type);
        // World 2 prices three-fold: 0 stays 0, Income 300, hero lines 3.
        EXPECT_EQ(line.cost, type == UpgradeType::Income  ? 300.0
                             : type >= UpgradeType::Power ? 3.0
                                                          : 0.0)
            << UpgradeTypeName(type);
    }
    // The zero levels must be in the save too, or the old levels would return at the next start.
    Restart();
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeInfo(2)->GetUpgradeItem(UpgradeType::Machine)->Level(), 0);
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeInfo(2)->GetUpgradeItem(UpgradeType::Land)->Level(), 0);
}

// A world built before a level-up elsewhere comes back with the new level's floors, as the save
// holds them, and its first floor is free and produces again.
TEST_F(WorldLevelTest, AWorldLeftBeforeALevelUpComesBackWithTheNewLevelsFloors)
{
    // World 2 is visited first so that its floors exist in memory with old levels when the
    // level-up happens in world 1. On return they must not show {3, 2, 1, ...}, and the list must
    // have grown from six slots to the eight of level 2.
    WorldMgr::Instance().ChangeWorld(2);
    SetFloors({3, 2, 1, 0, 0, 0});
    WorldMgr::Instance().ChangeWorld(1);
    UpgradeMgr::Instance().WorldUpgrade();
    CurrencyMgr::Instance().SetGold(0);
    CurrencyMgr::Instance().SetGem(0);

    WorldMgr::Instance().ChangeWorld(2);
    EXPECT_EQ(FloorLevels(), (std::vector<int>(8, 0)));
    EXPECT_EQ(World().GetFloorUnlockNum(), 0);
    EXPECT_EQ(WorldMgr::Instance().FactorysPerSecondIncome(), 0.0);
    for (const auto& floor : World().floorList)
    {
        EXPECT_EQ(floor->index(), -1) << floor->FloorID;
    }
    // After the reset there is no income and no gold, so a first Machine step that cost anything
    // could not be paid for.
    ASSERT_EQ(Line(UpgradeType::Machine).cost, 0.0);
    Line(UpgradeType::Machine).OnUpgrade(false);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_GT(Floor(1).gain, 0.0);

    Restart();
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(WorldLevelTest, TheLastLevelHasNoNextRowAndNoFurtherLevelUp)
{
    LocalSave::SetInt("WorldLevel", 6);
    Restart();
    EXPECT_TRUE(UpgradeMgr::Instance().IsMax());
    // The next row is null at the last level, so callers have to check it before use.
    EXPECT_EQ(UpgradeMgr::Instance().GetRefWorld(false), nullptr);
    EXPECT_EQ(UpgradeMgr::Instance().mulIncome, 32.0f);

    MsgLog log{SendType::WorldUpgrade};
    // At the last level the call leaves the level unchanged and sends no WorldUpgrade message.
    UpgradeMgr::Instance().WorldUpgrade();
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 6);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(World().floorList.size(), 16u);
}

TEST_F(WorldLevelTest, AMissingRowDoesNotStopTheModel)
{
    // Only level 1 gets a row while the save says level 4. The multiplier then falls back to 1,
    // the slot count to 0, and a level-up is refused.
    LoadTables(3, {{1, 6, 1.0f, 10, 10}});
    LocalSave::SetInt("WorldLevel", 4);
    Restart();
    EXPECT_EQ(UpgradeMgr::Instance().mulIncome, 1.0f);
    EXPECT_TRUE(World().floorList.empty());
    EXPECT_EQ(UpgradeMgr::Instance().GetMaxNum(), 0);
    EXPECT_FALSE(UpgradeMgr::Instance().CanUpgradeWorld());
    // The frame updates must also cope with a world that has no floors and no row.
    RunFrames(4, 0.25f);
}
} // namespace

namespace
{
TEST_F(WorldLevelTest, TheLevelUpEventIsSentOnAFirstStartAndOnEveryLevelUpOnly)
{
    std::vector<nlohmann::json> lines = AnalyticsLines();
    // The one line already present comes from the fixture's own first start. Restart finds a saved
    // level and adds none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "WorldUpgrade");
    EXPECT_EQ(lines[0]["args"], nlohmann::json::array({1}));

    Restart();
    EXPECT_EQ(AnalyticsLines().size(), 1u) << "a later start sends nothing";

    // WorldUpgrade does not apply the CanUpgradeWorld rule itself: nothing is earned here, yet two
    // calls lead from level 1 to 3. Callers have to check the rule first.
    UpgradeMgr::Instance().WorldUpgrade();
    UpgradeMgr::Instance().WorldUpgrade();
    lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["args"], nlohmann::json::array({2}));
    EXPECT_EQ(lines[2]["args"], nlohmann::json::array({3}));
}

TEST_F(WorldLevelTest, ALevelUpResetsTheSkill)
{
    ADTimeMgr& timers = ADTimeMgr::Instance();
    timers.UseSkill();
    ASSERT_TRUE(timers.IsUseSkill);
    // FreshSkill is sent while WorldUpgrade is still being delivered, so the log records the inner
    // message before the outer one.
    MsgLog log{SendType::WorldUpgrade, SendType::FreshSkill};
    UpgradeMgr::Instance().WorldUpgrade();
    EXPECT_FALSE(timers.IsUseSkill);
    EXPECT_FALSE(timers.IsSkillReady);
    EXPECT_EQ(timers.curSkillTime, 60.0f);
    // The world manager handles the level-up first and resets the skill inside it.
    EXPECT_EQ(log.Types(), (std::vector<SendType>{SendType::FreshSkill, SendType::WorldUpgrade}));
}
} // namespace
