/*
 * Checks how a floor slot turns its level into payments, runs its production timer and keeps its
 * state in the save. The tests set up a floor, step it by frames or by hand, then read its fields,
 * the messages sent and the save keys. Time moves in steps of 0.25 s, which a float holds exactly,
 * so times can be compared with EXPECT_EQ and the very frame that fires can be named.
 */
#include "ModelFixture.h"

#include "engine/core/Log.h"

namespace
{
class FloorInfoTest : public ModelFixture
{
};

TEST(FloorLevelFactors, GoldAndGemFactorsForLevelsOneToTwelve)
{
    const double gain[] = {1, 3, 6, 18, 54, 108, 324, 972, 1944, 5832, 17496, 34992};
    const double gem[] = {1, 5, 20, 100, 500, 2000, 10000, 50000, 200000, 1000000, 5000000, 20000000};
    for (int lv = 1; lv <= 12; ++lv)
    {
        EXPECT_EQ(FloorInfo::CountGain(lv), gain[lv - 1]) << lv;
        EXPECT_EQ(FloorInfo::CountGem(lv), gem[lv - 1]) << lv;
    }
    // Levels below 1 fall back to the factor 1, which is why an empty slot still shows a payment
    // of 2.
    EXPECT_EQ(FloorInfo::CountGain(0), 1.0);
    EXPECT_EQ(FloorInfo::CountGem(-3), 1.0);
}

// The expected payment is 2 x factor(level + worldID - 1) x (1 + incomeLevel) x mulIncome, with
// the gold factor for gain and the gem factor for gem. In the last case world 2 and level 3 give
// factor index 4, so the gain is 18 * 2 * 2 * 4 = 288 and the gem payment 100 * 2 * 2 * 4 = 1600.
struct PaymentCase
{
    const char* name;
    int worldID;
    int level;
    int incomeLevel;
    float mulIncome;
    double gain;
    double gem;
};

TEST_F(FloorInfoTest, PaymentsFollowLevelWorldIncomeAndWorldLevelMultiplier)
{
    const PaymentCase cases[] = {
        {"level 1", 1, 1, 0, 1.0f, 2, 2},
        {"level 4", 1, 4, 0, 1.0f, 36, 200},
        {"world 2 adds a level", 2, 1, 0, 1.0f, 6, 10},
        {"world 3 adds two", 3, 1, 0, 1.0f, 12, 40},
        {"income 3 pays four times", 1, 1, 3, 1.0f, 8, 8},
        {"world level multiplier", 1, 2, 0, 2.0f, 12, 20},
        {"empty slot of world 1", 1, 0, 0, 1.0f, 2, 2},
        {"everything at once", 2, 3, 1, 4.0f, 18 * 2 * 2 * 4, 100 * 2 * 2 * 4},
    };
    for (const PaymentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WorldInfo world(c.worldID, RefWorld::GetRef(c.worldID));
        FloorInfo floor(&world, 1);
        // The income level and the multiplier live in the shared UpgradeMgr and stay set from case
        // to case, so each case writes both before RefreshProfit.
        Line(UpgradeType::Income).SetLevel(c.incomeLevel);
        UpgradeMgr::Instance().mulIncome = c.mulIncome;
        floor.SetLevel(c.level);
        floor.RefreshProfit();
        EXPECT_EQ(floor.revenueMul, 1.0f + c.incomeLevel);
        EXPECT_EQ(floor.gain, c.gain);
        EXPECT_EQ(floor.gem, c.gem);
        EXPECT_EQ(floor.GetGain(), c.gain);
    }
}

TEST_F(FloorInfoTest, EnemyCapacityGrowsEveryTwoLevelsUpToFour)
{
    // The index is the level: 0 to 2 hold one enemy, a place is added at 3, 5 and 7, and the
    // number then stays at 4.
    const int capacity[] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    for (int lv = 0; lv <= 9; ++lv)
    {
        Floor(1).SetLevel(lv);
        Floor(1).Fresh();
        EXPECT_EQ(Floor(1).maxEnemyNum, capacity[lv]) << lv;
    }
}

TEST_F(FloorInfoTest, AFreshSlotIsEmptyAndNeverProduces)
{
    MsgLog log{SendType::CreateProduct};
    FloorInfo& floor = Floor(1);
    EXPECT_EQ(floor.Level(), 0);
    EXPECT_FALSE(floor.Unlock());
    EXPECT_EQ(floor.index(), -1);
    EXPECT_EQ(floor.productTime(), 0.0f);
    EXPECT_EQ(floor.maxEnemyNum, 1);
    EXPECT_EQ(floor.gain, 2.0);
    EXPECT_EQ(floor.GetPerSecondIncome(), 0.0);
    EXPECT_EQ(floor.GetPerGemIncome(), 0.0);
    // Ten seconds, time for three productions if the slot were unlocked.
    RunFrames(40, 0.25f);
    EXPECT_EQ(floor.curTime(), 0.0f);
    EXPECT_EQ(log.Count(SendType::CreateProduct), 0);
}

TEST_F(FloorInfoTest, AnUnlockedFloorProducesEveryThreeSecondsOfBoostedTime)
{
    MsgLog log{SendType::CreateProduct, SendType::OnFloorNumChange};
    FloorInfo& floor = Floor(1);
    floor.FloorUnlock(0);
    EXPECT_EQ(floor.Level(), 1);
    EXPECT_TRUE(floor.Unlock());
    EXPECT_EQ(floor.productTime(), 3.0f);
    EXPECT_EQ(log.Types(), std::vector<SendType>{SendType::OnFloorNumChange});
    // The level 1 payment of 2 gold spread over 3 s. The world's sum is already right before any
    // frame has run.
    EXPECT_DOUBLE_EQ(World().FloorsPerSecondIncome(), 2.0 / 3.0);

    log.Reset();
    // Eleven frames reach 2.75 s, one frame short of firing.
    RunFrames(11, 0.25f);
    EXPECT_EQ(log.Count(SendType::CreateProduct), 0);
    RunFrames(1, 0.25f); // exactly 3.0 s fires
    ASSERT_EQ(log.Count(SendType::CreateProduct), 1);
    EXPECT_EQ(std::any_cast<int>(log.records[0].args.at(0)), 1);
    EXPECT_EQ(std::any_cast<EnemyType>(log.records[0].args.at(1)), EnemyType::Normal);
    EXPECT_EQ(floor.curTime(), 0.0f);
}

TEST_F(FloorInfoTest, TheOvershootOfAFiringFrameIsDropped)
{
    MsgLog log{SendType::CreateProduct};
    FloorInfo& floor = Floor(1);
    floor.FloorUnlock(0);
    floor.SetCurTime(2.9f);
    // The floor is updated by hand to choose the multiplier: at 2, a frame of 0.25 s counts as 0.5
    // s.
    Time::Advance(0.25f);
    floor.Update(2.0f); // 2.9 + 0.5: fires with 0.4 s over
    EXPECT_EQ(log.Count(SendType::CreateProduct), 1);
    EXPECT_EQ(floor.curTime(), 0.0f);
    // Five steps from zero reach 2.5 s; the sixth reaches 3.0 s and fires again.
    for (int i = 0; i < 5; ++i)
    {
        Time::Advance(0.25f);
        floor.Update(2.0f);
    }
    EXPECT_EQ(log.Count(SendType::CreateProduct), 1) << "2.5 s after the drop";
    Time::Advance(0.25f);
    floor.Update(2.0f);
    EXPECT_EQ(log.Count(SendType::CreateProduct), 2);
}

TEST_F(FloorInfoTest, AFloorBeingMergedOrLockedStandsStill)
{
    FloorInfo& floor = Floor(1);
    floor.FloorUnlock(2);
    floor.isOnMerge = true;
    RunFrames(4, 0.25f);
    EXPECT_EQ(floor.curTime(), 0.0f);
    floor.isOnMerge = false;
    RunFrames(4, 0.25f);
    EXPECT_EQ(floor.curTime(), 1.0f);
    // Locking stops the timer but does not reset it, so the second gathered above is still there.
    floor.SetUnlock(false);
    RunFrames(4, 0.25f);
    EXPECT_EQ(floor.curTime(), 1.0f);
}

TEST_F(FloorInfoTest, MergeResetEmptiesTheFloorWhateverItsArgument)
{
    for (bool canFresh : {true, false})
    {
        FloorInfo& floor = Floor(2);
        floor.FloorUnlock(3);
        floor.SetCurTime(1.5f);
        floor.MergeReset(canFresh);
        EXPECT_EQ(floor.Level(), 0);
        EXPECT_FALSE(floor.Unlock());
        EXPECT_EQ(floor.curTime(), 0.0f);
        EXPECT_EQ(floor.gain, 2.0);
        EXPECT_EQ(floor.productTime(), 3.0f) << "kept once set";
        // The defaults -1 and true differ from the expected values, so a missing key fails the
        // check instead of passing it.
        EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor2_Level", -1), 0);
        EXPECT_FALSE(LocalSave::GetBool("WorldLevel_1_Floor2_Unlock", true));
    }
}

TEST_F(FloorInfoTest, SavedStateIsReadBackUnderTheWorldLevelKeys)
{
    Floor(3).FloorUnlock(4);
    Floor(3).SetIndex(7);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor3_Level", 0), 4);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor3_Unlock", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("WorldLevel_1_Floor3_Index", 0), 7);

    Restart();
    // Looked up after Restart, because the model has been started afresh and an older reference
    // must not be reused.
    const FloorInfo& floor = Floor(3);
    EXPECT_EQ(floor.Level(), 4);
    EXPECT_TRUE(floor.Unlock());
    EXPECT_EQ(floor.index(), 7);
    EXPECT_EQ(floor.productTime(), 3.0f);
    // 2 x 18, the level 4 factor: the payment is ready after loading without a refresh by the
    // test.
    EXPECT_EQ(floor.gain, 36.0);
    EXPECT_EQ(Floor(2).index(), -1);
}

TEST_F(FloorInfoTest, EnemyNumbersComeFromTheFloorTable)
{
    // The fixture's table gives level L an HP of 10 x L and an attack of L, hence 50 and 5.
    Floor(1).FloorUnlock(5);
    EXPECT_EQ(Floor(1).GetHP(), 50.0f);
    EXPECT_EQ(Floor(1).GetDamage(), 5.0f);

    // Table keys start at 1, so level 0 finds nothing; the call logs the key and returns 0.
    LogCapture capture;
    EXPECT_EQ(Floor(2).GetHP(), 0.0f) << "an empty slot has no table row";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "error RefFloor key:0")) << capture.Dump();
}
} // namespace
