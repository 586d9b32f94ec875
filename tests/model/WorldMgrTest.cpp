/*
 * Drives the WorldMgr singleton with messages, direct calls and simulated frames, and checks the
 * worlds, floors, earnings and hero behind it. A test sets levels and balances through fixture
 * helpers, acts, then reads the result from the managers and from LocalSave. Restart stands
 * between writing and reading wherever a value has to come from the save and not from memory.
 * Message order matters too: callbacks registered for a test read the managers in the middle of a
 * send, which shows what was already updated at that moment. The frame lengths used are exact
 * binary fractions, so many times can be compared without tolerance.
 */
#include "ModelFixture.h"

namespace
{
class WorldMgrTest : public ModelFixture
{
};

// Three worlds are in the dictionary from the start, but slots are built for the current one
// alone: world 1 has six, world 2 has an empty list, and id 4 gives a null pointer.
TEST_F(WorldMgrTest, FirstStartBuildsEveryWorldButOnlyTheFirstGetsSlots)
{
    WorldMgr& worlds = WorldMgr::Instance();
    EXPECT_EQ(worlds.currentWorldID(), 1);
    EXPECT_EQ(worlds.GetCurWorldID(), 1);
    EXPECT_EQ(worlds.WorldDic().size(), 3u);
    EXPECT_EQ(worlds.GetWorldInfoFromID(1)->floorList.size(), 6u);
    EXPECT_TRUE(worlds.GetWorldInfoFromID(2)->floorList.empty());
    EXPECT_EQ(worlds.GetWorldInfoFromID(4), nullptr);
    EXPECT_EQ(worlds.FactorysPerSecondIncome(), 0.0);
    EXPECT_EQ(worlds.GetFloorUnlockNum(), 0);
    EXPECT_EQ(worlds.GetCurRefWorld().size(), 6u);
    // World 1 is a default here, not a saved choice, so no key may be written until the world
    // really changes.
    EXPECT_FALSE(LocalSave::HasKey("CurrentWorldID"));
}

// With no argument the new floor gets level 1; an int argument gives the level instead. Both land
// in slot 2 here, because slot 1 is occupied throughout.
TEST_F(WorldMgrTest, FloorUnlockMessageAddsALevelOneFloorOrOneOfTheGivenLevel)
{
    SetFloors({1, 0, 0, 0, 0, 0});
    Send::SendMsg(SendType::FloorUnlock);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    // Empties slot 2 again, so that the second message fills the same slot and not the next one.
    Floor(2).MergeReset(false);
    Send::SendMsg(SendType::FloorUnlock, {3});
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 3, 0, 0, 0, 0}));
    // Income is the sum of the floors' gains divided by 3. Level 1 brings 2 and level 3 brings 12,
    // so 14 / 3; for gems the same floors bring 2 and 40, so 42 / 3 = 14.
    EXPECT_DOUBLE_EQ(WorldMgr::Instance().FactorysPerSecondIncome(), (2.0 + 12.0) / 3.0);
    EXPECT_DOUBLE_EQ(WorldMgr::Instance().FactorysPerGem(), (2.0 + 40.0) / 3.0);
}

TEST_F(WorldMgrTest, TheBoardStandsStillWhileTheHeroWindowIsOpen)
{
    SetFloors({1, 0, 0, 0, 0, 0});
    HeroInfo& hero = *World().heroInfo;
    hero.Init();
    // The hit has to bring the hero down, so that the rebirth timer is pending as a second clock
    // besides the floor's.
    hero.OnHit(100.0f);
    ASSERT_TRUE(hero.isOnReborn);

    Send::SendMsg(SendType::OnHeroUpgradeOpen, {true});
    EXPECT_TRUE(WorldMgr::Instance().isOnHeroUpgrade);
    // Twenty frames of 0.25 s are 5 s of real time, and neither clock may move in them.
    RunFrames(20, 0.25f);
    EXPECT_EQ(Floor(1).curTime(), 0.0f);
    EXPECT_EQ(hero.curRebornTime, 0.0f);

    Send::SendMsg(SendType::OnHeroUpgradeOpen, {false});
    // Two frames give exactly 0.5 s on both clocks, which also shows that the 5 s spent paused are
    // not made up afterwards.
    RunFrames(2, 0.25f);
    EXPECT_EQ(Floor(1).curTime(), 0.5f);
    EXPECT_EQ(hero.curRebornTime, 0.5f);
}

// Power level 4 has to show as 5 damage on the hero once the message has been handled.
TEST_F(WorldMgrTest, HeroUpgradeMessageReachesTheCurrentHero)
{
    HeroInfo& hero = *World().heroInfo;
    hero.Init();
    Line(UpgradeType::Power).SetLevel(4);
    Send::SendMsg(SendType::HeroUpgrade, {UpgradeType::Power});
    EXPECT_EQ(hero.damage, 5.0f);
}

TEST_F(WorldMgrTest, WorldUpgradeMessageClearsTheEarningsGemsFirstAndEmptiesTheBoard)
{
    CurrencyMgr::Instance().AddCash(300);
    CurrencyMgr::Instance().AddGem(40);
    SetFloors({2, 1, 0, 0, 0, 0});
    Line(UpgradeType::Income).SetLevel(2);
    // Reprices the floors from the Income line: level 2 gives a multiplier of 3. The assertion
    // below makes sure there is a raised multiplier for the world upgrade to bring down.
    WorldMgr::Instance().FreshProfit();
    ASSERT_EQ(Floor(1).revenueMul, 3.0f);

    // Holds an (earned gems, earned coins) pair for each OnEarnChange, read while the message is
    // being sent. This makes the order of the two resets visible and not just their end state.
    std::vector<std::pair<double, double>> seen;
    Send::RegisterMsg(SendType::OnEarnChange,
                      BroadcastCallBack::Of(this, "earn",
                                            [&seen](const auto&) {
                                                seen.emplace_back(WorldMgr::Instance().EarnGem(),
                                                                  WorldMgr::Instance().EarnCoin());
                                            }));
    Line(UpgradeType::Income).SetLevel(0); // what the level-up does to the lines first
    Send::SendMsg(SendType::WorldUpgrade);
    // The owner and the name identify the callback, so a null function is enough to remove it. It
    // must go before the test ends, since the lambda refers to the local vector.
    Send::UnregisterMsg(SendType::OnEarnChange, BroadcastCallBack::Of(this, "earn", nullptr));

    // The first message already sees 0 gems but still 300 coins, the second sees both at 0.
    // Clearing coins first would give {40, 0} as the first pair.
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0.0, 300.0}, {0.0, 0.0}}));
    EXPECT_EQ(LocalSave::GetString("EarnCoin", ""), "0");
    EXPECT_EQ(FloorLevels(), (std::vector<int>(6, 0)));
    for (const auto& floor : World().floorList)
    {
        // Income is back at level 0, so an emptied floor must return to multiplier 1 and not keep
        // the 3 from before.
        EXPECT_EQ(floor->revenueMul, 1.0f);
        EXPECT_EQ(floor->index(), -1);
    }
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 300.0) << "the balances are the window's to wipe";
}

// Both amounts have a fraction that a double holds exactly, so a save that rounded to whole
// numbers would fail the plain equality.
TEST_F(WorldMgrTest, EarningsAreSavedAndReadBack)
{
    CurrencyMgr::Instance().AddCash(1234.5);
    CurrencyMgr::Instance().AddGem(0.5);
    Restart();
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 1234.5);
    EXPECT_EQ(WorldMgr::Instance().EarnGem(), 0.5);
}

TEST_F(WorldMgrTest, ChangingToTheCurrentWorldSendsNothing)
{
    MsgLog log{SendType::WorldChange, SendType::OnFloorNumChange};
    // Asking for the world already shown must be a no-op. The unknown id 7 is treated the same
    // way: no message, and the current world stays 1.
    WorldMgr::Instance().ChangeWorld(1);
    WorldMgr::Instance().ChangeWorld(7); // no such world
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 1);
}

// Listeners of WorldChange read the new world at once, so its slots and prices must be ready
// before the message goes out. The test also follows what happens to the world left behind and
// what the save holds afterwards.
TEST_F(WorldMgrTest, ANewCurrentWorldIsBuiltAndPricedBeforeTheChangeIsAnnounced)
{
    SetFloors({1, 1, 0, 0, 0, 0});
    // Goes through world 2's own upgrade info, because world 1 is still current at this point.
    // Level 2 makes the multiplier 3.
    UpgradeMgr::Instance().GetUpgradeInfo(2)->GetUpgradeItem(UpgradeType::Income)->SetLevel(2);
    // Leaves a half-run timer and an open merge in world 1, so that the checks on the old world
    // further down have something to find reset.
    Floor(1).SetCurTime(1.0f);
    Floor(2).isOnMerge = true;

    size_t slotsSeen = 0;
    float revenueSeen = 0.0f;
    // Copies what is visible during the send into locals. Looking after ChangeWorld returned could
    // not tell whether the floors were built before or after the message.
    Send::RegisterMsg(SendType::WorldChange,
                      BroadcastCallBack::Of(this, "change",
                                            [&](const auto&)
                                            {
                                                const WorldInfo& now =
                                                    *WorldMgr::Instance().GetCurrentWorldInfo();
                                                slotsSeen = now.floorList.size();
                                                revenueSeen = now.floorList.front()->revenueMul;
                                            }));
    MsgLog log{SendType::WorldChange, SendType::OnFloorNumChange};
    WorldMgr::Instance().ChangeWorld(2);
    Send::UnregisterMsg(SendType::WorldChange, BroadcastCallBack::Of(this, "change", nullptr));

    EXPECT_EQ(slotsSeen, 6u);
    EXPECT_EQ(revenueSeen, 3.0f) << "world 2's own Income line";
    // Has to be an assertion, because the next line indexes the first record.
    ASSERT_EQ(log.Types(), (std::vector<SendType>{SendType::WorldChange, SendType::OnFloorNumChange}));
    // The cast throws on any other stored type, so the sender must keep passing a plain int.
    EXPECT_EQ(std::any_cast<int>(log.records[0].args.at(0)), 1);
    EXPECT_EQ(LocalSave::GetInt("CurrentWorldID", 0), 2);
    EXPECT_EQ(UpgradeMgr::Instance().curInfo, UpgradeMgr::Instance().GetUpgradeInfo(2));

    // World 2 shares the floor records of the world level, so it shows the same two portals.
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    // Level 1 brings 6 in world 2 against 2 in world 1; with the multiplier 3 that is 18. Two such
    // floors over 3 give an income of 12.
    EXPECT_EQ(World().floorList.front()->gain, 6.0 * 3);
    EXPECT_DOUBLE_EQ(WorldMgr::Instance().FactorysPerSecondIncome(), 2 * 18.0 / 3.0);

    // The old world keeps its floor list after the change, but its timers and merge flags are
    // reset.
    const WorldInfo& old = *WorldMgr::Instance().GetWorldInfoFromID(1);
    EXPECT_EQ(old.floorList[0]->curTime(), 0.0f);
    EXPECT_FALSE(old.floorList[1]->isOnMerge);

    Restart();
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 2);
    EXPECT_EQ(World().floorList.size(), 6u);
    // After a restart just the saved world is built, so world 1 is now the one without slots.
    EXPECT_TRUE(WorldMgr::Instance().GetWorldInfoFromID(1)->floorList.empty());
}

// An id that is not in the table must not leave the game without a current world: 9 falls back to
// world 1, with its six slots built.
TEST_F(WorldMgrTest, ASavedWorldThatTheTableLostFallsBackToTheFirstWorld)
{
    LocalSave::SetInt("CurrentWorldID", 9);
    Restart();
    EXPECT_EQ(WorldMgr::Instance().currentWorldID(), 1);
    ASSERT_NE(WorldMgr::Instance().GetCurrentWorldInfo(), nullptr);
    EXPECT_EQ(World().floorList.size(), 6u);
}
} // namespace

namespace
{
// Writes a different value into each kind of progress, so that one stored under another's key
// would show up after the restart.
TEST_F(WorldMgrTest, EveryProgressValueComesBackFromTheSaveFile)
{
    CurrencyMgr::Instance().AddCash(6000.25);
    CurrencyMgr::Instance().AddGem(60000.5);
    // Sets the balance apart from the earnings: 5999.75 in hand against 6000.25 earned, which are
    // read back separately below.
    CurrencyMgr::Instance().SetGold(5999.75);
    SetFloors({4, 0, 2, 0, 0, 0});
    Floor(3).SetIndex(5);
    Line(UpgradeType::Income).OnUpgrade(true);
    Line(UpgradeType::Land).OnUpgrade(true);
    Line(UpgradeType::Defence).OnUpgrade(true);
    // World 3 is not current, yet its lines have to be saved as well.
    UpgradeMgr::Instance().GetUpgradeInfo(3)->GetUpgradeItem(UpgradeType::Machine)->SetLevel(7);

    Restart();

    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 5999.75);
    // The gem balance reads back without its half, while the earned gems below keep theirs.
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 60000.0);
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 6000.25);
    EXPECT_EQ(WorldMgr::Instance().EarnGem(), 60000.5);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{4, 0, 2, 0, 0, 0}));
    EXPECT_TRUE(Floor(1).Unlock());
    EXPECT_FALSE(Floor(2).Unlock());
    EXPECT_EQ(Floor(3).index(), 5);
    EXPECT_EQ(Floor(1).revenueMul, 2.0f) << "the Income line is read before the floors are priced";
    // The level 4 floor brings 36, doubled to 72 by Income level 1. The level 2 floor brings 6
    // doubled to 12, so the income at the end is 84 / 3 = 28.
    EXPECT_EQ(Floor(1).gain, 18.0 * 2 * 2);
    EXPECT_EQ(Line(UpgradeType::Income).Level(), 1);
    EXPECT_EQ(Line(UpgradeType::Income).cost, 400.0);
    // One upgrade takes Land to 2 but Income and Defence to 1, as Land starts at level 1.
    EXPECT_EQ(Line(UpgradeType::Land).Level(), 2);
    EXPECT_EQ(Line(UpgradeType::Defence).Level(), 1);
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeInfo(3)->GetLevel(UpgradeType::Machine), 7);
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeInfo(3)->GetUpgradeItem(UpgradeType::Machine)->cost, 35.0 * 9);
    EXPECT_DOUBLE_EQ(WorldMgr::Instance().FactorysPerSecondIncome(), (72.0 + 12.0) / 3.0);
}
} // namespace

namespace
{
// One way of speeding the game up and the multiplier expected from it. The two sources multiply: 2
// for the boost times 2 for the tap gives 4.
struct BoostCase
{
    const char* name;
    bool boost;
    bool tap;
    float mul;
};

TEST_F(WorldMgrTest, FloorsAndHeroRunAtTheSpeedMultiplierAndStandStillWhileTheHeroWindowIsOpen)
{
    const BoostCase cases[] = {
        {"no boost", false, false, 1.0f},
        {"speed boost", true, false, 2.0f},
        {"a tap", false, true, 2.0f},
        {"both", true, true, 4.0f},
    };
    for (const BoostCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case's boost would resume at the restart.
        LocalSave::SetString(ADTimeMgr::BOOST_LEFT_KEY, "0");
        // Each case begins from a restarted model, so clocks and taps of the case before do not
        // leak into this one.
        Restart();
        SetFloors({1, 0, 0, 0, 0, 0});
        if (c.boost)
        {
            Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
        }
        if (c.tap)
        {
            ADTimeMgr::Instance().Click();
        }
        ASSERT_EQ(ADTimeMgr::Instance().GetBoost(), c.mul);

        Send::SendMsg(SendType::OnHeroUpgradeOpen, {true});
        RunFrames(2, 0.125f);
        EXPECT_EQ(Floor(1).curTime(), 0.0f);
        Send::SendMsg(SendType::OnHeroUpgradeOpen, {false});
        // Starts after the paused frames, so the counts below cover running time only.
        MsgLog log{SendType::CreateProduct};
        RunFrames(2, 0.125f);
        // Two frames are 0.25 s of real time, so the floor clock shows 0.25, 0.5 or 1.0 depending
        // on the multiplier.
        EXPECT_FLOAT_EQ(Floor(1).curTime(), 0.25f * c.mul);
        if (c.tap)
        {
            continue; // the tap's second is over before the first enemy is due
        }
        // The first enemy comes 3 s of boosted time after the unlock.
        const int frames = static_cast<int>(3.0f / (0.125f * c.mul));
        // Two frames have already counted, so this stops one short of the due frame. Without a
        // boost 24 frames are needed: 2 + 21 = 23 pass without an enemy and the next one brings
        // it. With the boost it is 12, reached as 2 + 9 + 1.
        RunFrames(frames - 3, 0.125f);
        EXPECT_EQ(log.Count(SendType::CreateProduct), 0);
        RunFrames(1, 0.125f);
        EXPECT_EQ(log.Count(SendType::CreateProduct), 1);
    }
}
} // namespace
