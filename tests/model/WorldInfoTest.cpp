/*
 * Tests the floors of one world: merging three equal floors, filling empty slots, drawing the gold
 * enemy, sizing the slot list and computing income rates. The tests set levels through SetFloors,
 * act on World() or WorldMgr, then compare floor state, saved values and the messages caught by a
 * MsgLog. A merge follows a fixed order: CanMerge scans the floors and leaves its result in a
 * scratch table, Merge acts on that result and locks the consumed floors, and MergeSuccess gives
 * the survivor its new payment. A MsgLog has to exist before the action whose messages it checks.
 */
#include "ModelFixture.h"

#include <map>

namespace
{
class WorldInfoTest : public ModelFixture
{
};

// One board before and after a merge attempt. Each pair in messages holds the surviving floor's
// number, then the consumed floor's number, counted from 1 and in sending order.
struct MergeCase
{
    const char* name;
    std::vector<int> before;
    bool canMerge;
    std::vector<int> after;
    std::vector<std::pair<int, int>> messages;
};

TEST_F(WorldInfoTest, MergeKeepsTheFirstFloorAndConsumesTheOthersFromTheLast)
{
    // In the first case level 1 sits on floors 1, 2 and 4: floor 1 rises to 2, then floors 4 and 2
    // are consumed, giving {1, 4} and {1, 2}. In the second, level 2 has its third floor at slot 5
    // and level 1 only at slot 6, so level 2 merges.
    const MergeCase cases[] = {
        {"three of level 1 among four", {1, 1, 2, 1, 0, 0}, true, {2, 0, 2, 0, 0, 0}, {{1, 4}, {1, 2}}},
        {"the level that reaches three first wins",
         {2, 1, 2, 1, 2, 1},
         true,
         {3, 1, 0, 1, 0, 1},
         {{1, 5}, {1, 3}}},
        {"empty slots in between", {0, 1, 0, 1, 1, 0}, true, {0, 2, 0, 0, 0, 0}, {{2, 5}, {2, 4}}},
        {"only three are taken", {3, 3, 3, 3, 0, 0}, true, {4, 0, 0, 3, 0, 0}, {{1, 3}, {1, 2}}},
        {"level 9 never merges", {9, 9, 9, 0, 0, 0}, false, {9, 9, 9, 0, 0, 0}, {}},
        {"two are not enough", {1, 1, 2, 2, 0, 0}, false, {1, 1, 2, 2, 0, 0}, {}},
        {"an empty board", {0, 0, 0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0}, {}},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& floor : World().floorList)
        {
            floor->WorldUpgrade();
        }
        SetFloors(c.before);
        MsgLog log{SendType::Merge, SendType::OnFloorNumChange, SendType::FreshMergeBtn};
        ASSERT_EQ(World().CanMerge(), c.canMerge);
        if (c.canMerge)
        {
            World().Merge();
        }
        EXPECT_EQ(FloorLevels(), c.after);
        EXPECT_EQ(log.MergePairs(), c.messages);
        if (c.canMerge)
        {
            // One Merge message per consumed floor comes before a single OnFloorNumChange.
            // FreshMergeBtn is logged too, so this comparison also fails if it is sent while the
            // lock still runs.
            std::vector<SendType> order(c.messages.size(), SendType::Merge);
            order.push_back(SendType::OnFloorNumChange);
            EXPECT_EQ(log.Types(), order);
        }
        RunFrames(10, 0.1f); // let the merge lock run out before the next case
    }
}

// Merge raises and saves the survivor's level at once, but its payment waits for MergeSuccess:
// gain is still 2 at level 2 and then becomes 6. Consumed floors lose their unlock flag
// immediately.
TEST_F(WorldInfoTest, ConsumedFloorsAreLockedAndTheSurvivorIsRepricedOnlyWhenItsAnimationEnds)
{
    SetFloors({1, 1, 1, 0, 0, 0});
    ASSERT_TRUE(World().CanMerge());
    World().Merge();
    const FloorInfo& survivor = Floor(1);
    EXPECT_EQ(survivor.Level(), 2);
    EXPECT_EQ(survivor.gain, 2.0) << "still the level-1 payment";
    EXPECT_FALSE(survivor.isOnMerge);
    EXPECT_TRUE(Floor(2).isOnMerge);
    EXPECT_TRUE(Floor(3).isOnMerge);
    EXPECT_FALSE(Floor(2).Unlock());
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor1_Level", 0), 2);

    // A non-zero time is set first, so that the 0 expected below proves that MergeSuccess resets
    // it.
    Floor(1).SetCurTime(2.0f);
    Floor(1).MergeSuccess();
    EXPECT_EQ(survivor.gain, 6.0);
    EXPECT_EQ(survivor.gem, 10.0);
    EXPECT_EQ(survivor.curTime(), 0.0f);
    EXPECT_TRUE(survivor.hasMerge);
}

TEST_F(WorldInfoTest, TheMergeLockLastsSixTenthsOfASecond)
{
    SetFloors({1, 1, 1, 0, 0, 0});
    WorldMgr::Instance().isOnMerge = true; // the upgrade panel sets it before buying
    MsgLog log{SendType::FreshMergeBtn};
    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    WorldMgr::Instance().Merge();

    // Five frames reach 0.5 s and the next two reach 0.7 s. Neither check falls on 0.6 s itself,
    // where rounding in the summed float steps could decide the result.
    RunFrames(5, 0.1f);
    EXPECT_TRUE(WorldMgr::Instance().isOnMerge);
    EXPECT_TRUE(Floor(2).isOnMerge);
    EXPECT_EQ(log.Count(SendType::FreshMergeBtn), 0);

    RunFrames(2, 0.1f);
    EXPECT_FALSE(WorldMgr::Instance().isOnMerge);
    EXPECT_FALSE(Floor(2).isOnMerge);
    EXPECT_FALSE(Floor(3).isOnMerge);
    EXPECT_EQ(log.Count(SendType::FreshMergeBtn), 1);
    // Another second shows that the expired lock sends its message once and not again on later
    // frames.
    RunFrames(10, 0.1f);
    EXPECT_EQ(log.Count(SendType::FreshMergeBtn), 1);
}

TEST_F(WorldInfoTest, AFloorBeingConsumedDoesNotCountTowardsAnotherMerge)
{
    SetFloors({2, 2, 2, 0, 0, 0});
    // With floor 3 flagged, only two floors of level 2 count. FreshMerge clears the flag, and the
    // same levels then qualify.
    Floor(3).isOnMerge = true;
    EXPECT_FALSE(World().CanMerge());
    World().FreshMerge();
    EXPECT_TRUE(World().CanMerge());
}

// After the first merge only one floor is left, so a second run on the stale result must neither
// raise it to level 3 nor send messages.
TEST_F(WorldInfoTest, AMergeWithoutAFreshCheckDoesNotLevelAFloorForFree)
{
    SetFloors({1, 1, 1, 0, 0, 0});
    ASSERT_TRUE(World().CanMerge());
    World().Merge();
    ASSERT_EQ(FloorLevels(), (std::vector<int>{2, 0, 0, 0, 0, 0}));
    MsgLog log{SendType::Merge, SendType::OnFloorNumChange};
    World().Merge(); // the scratch table still says "three of level 1"
    EXPECT_EQ(FloorLevels(), (std::vector<int>{2, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(log.records.empty());
}

// Three equal floors are not enough for Merge, which relies on an earlier CanMerge to find them.
TEST_F(WorldInfoTest, AMergeWithNoCheckAtAllChangesNothing)
{
    SetFloors({1, 1, 1, 0, 0, 0});
    World().Merge();
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 1, 0, 0, 0}));
}

struct RoomCase
{
    int unlockedLand;
    std::vector<int> levels;
    bool finished;
};

TEST_F(WorldInfoTest, FloorUnlockFinishComparesPortalsWithUnlockedLandBeforeLookingForEmptySlots)
{
    // An empty slot among the first unlockedLand slots means there is still room. With land 1, {0,
    // 1, ...} is unfinished although it has one floor, because slot 1 is empty, while {1, 0, ...}
    // is finished, because the land limit is met before the empty slot 2 matters. Land 0 is
    // finished even on an empty board.
    const RoomCase cases[] = {
        {3, {2, 1, 0, 0, 0, 0}, false}, {3, {2, 1, 3, 0, 0, 0}, true},  {0, {0, 0, 0, 0, 0, 0}, true},
        {6, {1, 1, 1, 1, 1, 1}, true},  {6, {1, 1, 1, 1, 1, 0}, false}, {2, {0, 1, 0, 0, 0, 0}, false},
        {1, {0, 1, 0, 0, 0, 0}, false}, {1, {1, 0, 0, 0, 0, 0}, true},
    };
    for (const RoomCase& c : cases)
    {
        for (const auto& floor : World().floorList)
        {
            floor->WorldUpgrade();
        }
        SetFloors(c.levels);
        EXPECT_EQ(World().FloorUnlockFinish(c.unlockedLand), c.finished)
            << "land " << c.unlockedLand << " floors " << testing::PrintToString(c.levels);
    }
}

TEST_F(WorldInfoTest, ANewFloorTakesTheFirstEmptySlot)
{
    SetFloors({1, 0, 3, 0, 0, 0});
    World().FloorUnlock();
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 3, 0, 0, 0}));
    World().ADUnlock(5);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 3, 5, 0, 0}));
    EXPECT_TRUE(Floor(4).Unlock());
    EXPECT_EQ(Floor(4).productTime(), 3.0f);
    EXPECT_EQ(Floor(4).gain, FloorInfo::CountGain(5) * 2);
    // The payments of levels 1, 1, 3 and 5 are summed and divided by the 3 s production time: 124
    // / 3 gold and 1044 / 3 gems per second.
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), (2 + 2 + 12 + 108) / 3.0);
    EXPECT_DOUBLE_EQ(World().FloorsPerGemIncome(), (2 + 2 + 40 + 1000) / 3.0);
    EXPECT_EQ(World().GetFloorUnlockNum(), 4);
}

TEST_F(WorldInfoTest, NoSlotLeftMeansNoChange)
{
    SetFloors({1, 2, 3, 4, 5, 6});
    MsgLog log{SendType::OnFloorNumChange};
    World().FloorUnlock();
    World().ADUnlock(2);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(log.records.empty());
}

TEST_F(WorldInfoTest, GoldEnemyWithNoUnlockedFloorSendsNothing)
{
    MsgLog log{SendType::CreateProduct};
    EXPECT_FALSE(World().GetGoldEnemy());
    EXPECT_TRUE(log.records.empty());
}

TEST_F(WorldInfoTest, GoldEnemyDrawHalvesTheChanceFromFloorToFloorAndSkipsLockedOnes)
{
    SetFloors({1, 0, 2, 0, 3, 0});
    Floor(5).SetUnlock(false); // a level without the unlock flag draws nothing
    MsgLog log{SendType::CreateProduct};
    // Floor 1 is drawn with chance 1/2, floor 3 with half of the rest, 1/4, and the last 1/4 sends
    // nothing. With 8000 draws the standard deviation of each share stays below 0.006, so a
    // tolerance of 0.03 makes a chance failure very rare.
    const int draws = 8000;
    int failed = 0;
    for (int i = 0; i < draws; ++i)
    {
        const size_t before = log.records.size();
        const bool sent = World().GetGoldEnemy();
        EXPECT_EQ(log.records.size(), before + (sent ? 1 : 0));
        failed += sent ? 0 : 1;
    }
    std::map<int, int> chosen;
    for (const auto& record : log.records)
    {
        EXPECT_EQ(std::any_cast<EnemyType>(record.args.at(1)), EnemyType::Gold);
        ++chosen[std::any_cast<int>(record.args.at(0))];
    }
    // The size is checked before the shares because operator[] on a map inserts a missing key.
    EXPECT_EQ(chosen.size(), 2u) << "only floors 1 and 3 can be drawn";
    EXPECT_NEAR(chosen[1] / double(draws), 0.5, 0.03);
    EXPECT_NEAR(chosen[3] / double(draws), 0.25, 0.03);
    EXPECT_NEAR(failed / double(draws), 0.25, 0.03);
}

TEST_F(WorldInfoTest, SlotsFollowTheWorldLevelAndAreNeverRemoved)
{
    EXPECT_EQ(World().floorList.size(), 6u);
    // A level with fewer slots keeps the extra ones.
    RefWorldLevel::cacheMap[2]->UpgradeNum = 4;
    UpgradeMgr::Instance().SetWorldLevel(2);
    World().FloorInit();
    EXPECT_EQ(World().floorList.size(), 6u);
    RefWorldLevel::cacheMap[2]->UpgradeNum = 9;
    World().FloorInit();
    ASSERT_EQ(World().floorList.size(), 9u);
    int expected = 1;
    // floorDic must point to the same objects that floorList owns, with ids starting at 1 and so
    // one ahead of the list index.
    for (const auto& [id, floor] : World().floorDic)
    {
        EXPECT_EQ(id, expected);
        EXPECT_EQ(floor, World().floorList[expected - 1].get());
        ++expected;
    }
}

TEST_F(WorldInfoTest, WorldKeepsItsStoredFlags)
{
    EXPECT_TRUE(WorldMgr::Instance().GetWorldInfoFromID(1)->IsUnlock());
    EXPECT_FALSE(WorldMgr::Instance().GetWorldInfoFromID(2)->IsUnlock());
    LocalSave::SetBool("World_2_IsUnlock", true);
    LocalSave::SetInt("World_2_BlockNum", 3);
    // Restart makes the model load the values just written to the save.
    Restart();
    EXPECT_TRUE(WorldMgr::Instance().GetWorldInfoFromID(2)->IsUnlock());
    EXPECT_EQ(WorldMgr::Instance().GetWorldInfoFromID(2)->BlockNum(), 3);
    EXPECT_EQ(World().worldLevelDic.size(), 6u);
}
} // namespace

namespace
{
TEST_F(WorldInfoTest, IncomeRatesFollowEveryChangeOfThePayments)
{
    SetFloors({1, 1, 1, 2, 0, 0});
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), (3 * 2.0 + 6.0) / 3.0);
    EXPECT_DOUBLE_EQ(World().FloorsPerGemIncome(), (3 * 2.0 + 10.0) / 3.0);

    // An Income step doubles every payment, and the rates with them.
    Line(UpgradeType::Income).OnUpgrade(true);
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), (3 * 4.0 + 12.0) / 3.0);

    // A merge: the consumed floors stop earning at once, the survivor earns its new level's
    // payment from the end of its animation.
    ASSERT_TRUE(World().CanMerge());
    World().Merge();
    // The rate drops from 8 to 16 / 3 while the survivor still pays its level-1 gain of 4, and
    // returns to 8 once MergeSuccess lifts that gain to 12.
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), (4.0 + 12.0) / 3.0);
    Floor(1).MergeSuccess();
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), (12.0 + 12.0) / 3.0);
    EXPECT_DOUBLE_EQ(World().FloorsPerGemIncome(), (20.0 + 20.0) / 3.0);
}
} // namespace
