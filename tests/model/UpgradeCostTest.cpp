/*
 * Checks what the upgrade lines cost, what a step changes and when it is refused. The first tests
 * compare the static price functions with sums worked out separately; the others buy steps through
 * the fixture's managers. OnUpgrade(false) is a paid step, which needs the balance to cover the
 * line's cost, and OnUpgrade(true) is a free one. Either way the level rises and is saved, the
 * next price is set, and the effect reaches the floors or the hero. A line's cost is a stored
 * number, so a test that sets a level directly calls FreshCost before reading it.
 */
#include "ModelFixture.h"

#include "bridge/AdManager.h"
#include "engine/core/Log.h"

namespace
{
class UpgradeCostTest : public ModelFixture
{
};

// The price sum written the long way: every level costs its group's price, the group found by
// repeatedly taking (n - 1) / 3.
double MergeCostByLevels(int lv)
{
    double sum = 0.0;
    for (int level = 1; level <= lv; ++level)
    {
        int n = level;
        int group = 0;
        // For level 13, n goes from 13 to 4 and then to 1, which is group 2. The groups cover
        // levels 1 to 3, 4 to 12 and 13 to 39, each three times as wide as the one before.
        while (n - 1 > 2)
        {
            n = (n - 1) / 3;
            ++group;
        }
        sum += UpgradeMgr::GetCostPowerAdd(UpgradeType::Merge, group);
    }
    return sum;
}

double MachineCostByLevels(int lv)
{
    double sum = 0.0;
    for (int level = 1; level <= lv; ++level)
    {
        // Twelve levels share a price. Taking one off first keeps level 12 in group 0, as 11 / 12
        // = 0, and starts group 1 at level 13.
        sum += UpgradeMgr::GetCostPowerAdd(UpgradeType::Machine, (level - 1) / 12);
    }
    return sum;
}

TEST(UpgradePrices, GroupPrices)
{
    // The machine price starts at 5 and grows by 10 a group: 5, 15, 25, 35.
    EXPECT_EQ(UpgradeMgr::GetCostPowerAdd(UpgradeType::Machine, 0), 5.0);
    EXPECT_EQ(UpgradeMgr::GetCostPowerAdd(UpgradeType::Machine, 3), 35.0);
    const double merge[] = {300, 1000, 6000, 42000, 336000, 3024000};
    for (int p = 0; p < 6; ++p)
    {
        EXPECT_EQ(UpgradeMgr::GetCostPowerAdd(UpgradeType::Merge, p), merge[p]) << p;
    }
    // Income is not priced by groups, so it gets 0 here.
    EXPECT_EQ(UpgradeMgr::GetCostPowerAdd(UpgradeType::Income, 2), 0.0);
}

TEST(UpgradePrices, PriceSumsAtTheGroupBoundaries)
{
    // Twelve levels at 5 make 60 and level 13 adds 15. Level 24 is 60 + 12 * 15 = 240, and level
    // 50 is 60 + 180 + 300 + 420 + 2 * 45 = 1050.
    const std::pair<int, double> machine[] = {{1, 5},    {12, 60},  {13, 75},   {24, 240},
                                              {25, 265}, {36, 540}, {50, 1050}, {60, 1500}};
    for (const auto& [lv, price] : machine)
    {
        EXPECT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Machine, lv), price) << lv;
    }
    // Three levels at 300 make 900 and level 4 adds 1000. Level 12 is 900 + 9 * 1000, level 39 is
    // 9900 + 27 * 6000 = 171900, and level 40 is the first to add 42000.
    const std::pair<int, double> merge[] = {{1, 300},    {3, 900},     {4, 1900},   {12, 9900},
                                            {13, 15900}, {39, 171900}, {40, 213900}};
    for (const auto& [lv, price] : merge)
    {
        EXPECT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Merge, lv), price) << lv;
    }
    // Level 0 has nothing to sum, and Land is not priced by this sum at all; both give 0.
    EXPECT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Machine, 0), 0.0);
    EXPECT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Land, 5), 0.0);
}

TEST(UpgradePrices, PriceSumsMatchTheLevelByLevelSum)
{
    // Level 400 reaches into the sixth merge group. The sums are whole numbers below 200 million,
    // which a double holds exactly, so they can be compared without a tolerance.
    for (int lv = 1; lv <= 400; ++lv)
    {
        ASSERT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Merge, lv), MergeCostByLevels(lv)) << lv;
        ASSERT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Machine, lv), MachineCostByLevels(lv)) << lv;
        // The memo answers the same the second time.
        ASSERT_EQ(UpgradeMgr::GetMergeCost(UpgradeType::Merge, lv), MergeCostByLevels(lv)) << lv;
    }
}

TEST_F(UpgradeCostTest, ANewWorldStartsEveryLineAtLevelZero)
{
    // The first floor, the first merge and the first land step are free, so a player with an empty
    // purse can start.
    const std::pair<UpgradeType, double> prices[] = {{UpgradeType::Machine, 0},  {UpgradeType::Merge, 0},
                                                     {UpgradeType::Income, 100}, {UpgradeType::Land, 0},
                                                     {UpgradeType::Power, 1},    {UpgradeType::Defence, 1},
                                                     {UpgradeType::Health, 1}};
    for (const auto& [type, price] : prices)
    {
        EXPECT_EQ(Line(type).Level(), 0) << UpgradeTypeName(type);
        EXPECT_EQ(Line(type).cost, price) << UpgradeTypeName(type);
    }
    // These two types have no line, and the lookup answers null for them.
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::World), nullptr);
    EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::None), nullptr);
}

// levels[i] is the level after i free steps and costs[i] the price of the step from there. Both
// lists need the same length, as the loop takes its bound from levels alone.
struct SequenceCase
{
    UpgradeType type;
    std::vector<int> levels;
    std::vector<double> costs;
};

TEST_F(UpgradeCostTest, FreeStepsWalkThePriceSequences)
{
    // Land climbs by 2 up to level 10 and by 10 from there on. The merge price is the whole sum up
    // to the current level, not the price of one level: at level 4 it is 3 * 300 + 1000 = 1900.
    const SequenceCase cases[] = {
        {UpgradeType::Income, {0, 1, 2, 3, 4}, {100, 400, 700, 1000, 2000}},
        {UpgradeType::Power, {0, 1, 2, 3, 4, 5, 6}, {1, 25, 50, 105, 180, 1050, 1500}},
        {UpgradeType::Health, {0, 1, 2, 3, 4, 5, 6}, {1, 25, 50, 105, 180, 1050, 1500}},
        {UpgradeType::Land, {0, 2, 4, 6, 8, 10, 20, 30, 40}, {0, 10, 20, 30, 40, 50, 180, 390, 680}},
        {UpgradeType::Merge, {0, 1, 2, 3, 4}, {0, 300, 600, 900, 1900}},
    };
    for (const SequenceCase& c : cases)
    {
        SCOPED_TRACE(std::string(UpgradeTypeName(c.type)));
        UpgradeItemInfo& line = Line(c.type);
        for (size_t i = 0; i < c.levels.size(); ++i)
        {
            // Checked before the step, so the first entry describes the untouched line.
            EXPECT_EQ(line.Level(), c.levels[i]);
            EXPECT_EQ(line.cost, c.costs[i]);
            line.OnUpgrade(true);
        }
    }
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0) << "free steps pay nothing";
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
}

// costBefore is what the step from this level takes, and costAfter is what the line asks for next.
struct StepCase
{
    UpgradeType type;
    int from;
    double costBefore;
    int to;
    double costAfter;
};

TEST_F(UpgradeCostTest, PaidStepsPayTheOldPriceAndRepriceAtTheGroupChange)
{
    const StepCase cases[] = {
        {UpgradeType::Machine, 12, 60, 13, 75},    {UpgradeType::Merge, 3, 900, 4, 1900},
        {UpgradeType::Merge, 12, 9900, 13, 15900}, {UpgradeType::Land, 8, 40, 10, 50},
        {UpgradeType::Land, 10, 50, 20, 180},      {UpgradeType::Defence, 5, 1050, 6, 1500},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(std::string(UpgradeTypeName(c.type)) + " " + std::to_string(c.from));
        UpgradeItemInfo& line = Line(c.type);
        line.SetLevel(c.from);
        // SetLevel changes the level only; the price the step takes is the stored cost, which has
        // to be brought up to it.
        line.FreshCost();
        ASSERT_EQ(line.cost, c.costBefore);
        // Of the lines listed here Defence is paid in gold, the others in gems.
        const bool gold = line.Currency() == CurrencyType::Cash;
        gold ? CurrencyMgr::Instance().SetGold(100000) : CurrencyMgr::Instance().SetGem(100000);
        EXPECT_TRUE(line.CanUpgrade());
        line.OnUpgrade(false);
        EXPECT_EQ(line.Level(), c.to);
        EXPECT_EQ(line.cost, c.costAfter);
        // The step from machine level 12 takes 60 and leaves 99940, although the line already
        // shows 75 by now.
        EXPECT_EQ(gold ? CurrencyMgr::Instance().Gold() : CurrencyMgr::Instance().Gem(),
                  100000 - c.costBefore);
        EXPECT_EQ(LocalSave::GetInt(line.GetSaveKey("Level"), -1), c.to);
        RunFrames(5, 0.25f); // any interstitial after a floor purchase
    }
}

TEST_F(UpgradeCostTest, EachFurtherWorldCostsThreeTimesAsMuch)
{
    // Worlds 2 and 3 get line sets of their own beside the manager's set for world 1, so the same
    // level can be priced in all three.
    UpgradeInfo world2(2);
    UpgradeInfo world3(3);
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        for (int level : {0, 1, 4, 13})
        {
            Line(type).SetLevel(level);
            world2.GetUpgradeItem(type)->SetLevel(level);
            world3.GetUpgradeItem(type)->SetLevel(level);
            const double base = Line(type).GetCost();
            // The factor is 3 to the power of world - 1: an Income step at level 0 costs 100, 300
            // and 900.
            EXPECT_EQ(world2.GetUpgradeItem(type)->GetCost(), 3 * base) << UpgradeTypeName(type) << level;
            EXPECT_EQ(world3.GetUpgradeItem(type)->GetCost(), 9 * base) << UpgradeTypeName(type) << level;
        }
    }
    // 13 is the last level the loop sets. The world number in the key keeps the lines of different
    // worlds apart in the save.
    EXPECT_EQ(LocalSave::GetInt("World_2_Machine_Level", -1), 13);
    EXPECT_EQ(LocalSave::GetInt("World_1_Machine_Level", -1), 13);
}

TEST_F(UpgradeCostTest, BuyingAFloorUnlocksItBeforePaying)
{
    MsgLog log{SendType::FloorUnlock, SendType::GemChange};
    Line(UpgradeType::Machine).OnUpgrade(false);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    // The unlock comes first and the payment second. GemChange is sent even though the price is 0.
    EXPECT_EQ(log.Types(), (std::vector<SendType>{SendType::FloorUnlock, SendType::GemChange}));
    EXPECT_TRUE(log.records[0].args.empty());
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0) << "the first floor is free";
    EXPECT_EQ(Line(UpgradeType::Machine).Level(), 1);
    EXPECT_EQ(Line(UpgradeType::Machine).cost, 5.0);
}

TEST_F(UpgradeCostTest, IncomeRaisesEveryFloorsPayment)
{
    SetFloors({1, 2, 0, 0, 0, 0});
    Line(UpgradeType::Income).OnUpgrade(true);
    Line(UpgradeType::Income).OnUpgrade(true);
    EXPECT_EQ(Floor(1).revenueMul, 3.0f);
    // Slot 3 is empty and still takes the new multiplier, 1 + 2 income levels.
    EXPECT_EQ(Floor(3).revenueMul, 3.0f);
    EXPECT_EQ(Floor(1).gain, 6.0);
    // The level 2 gem factor is 5, so the floor pays 2 * 5 * 3 = 30.
    EXPECT_EQ(Floor(2).gem, 30.0);
}

TEST_F(UpgradeCostTest, BuyingAMergeMergesAndRefreshesTheButton)
{
    // Three floors of one level make one floor of the next level in the first slot and leave the
    // other two empty.
    SetFloors({2, 2, 2, 0, 0, 0});
    ASSERT_TRUE(WorldMgr::Instance().CanMerge());
    CurrencyMgr::Instance().SetGem(1000);
    MsgLog log{SendType::GemChange, SendType::Merge, SendType::OnFloorNumChange, SendType::FreshMergeBtn};
    Line(UpgradeType::Merge).OnUpgrade(false);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{3, 0, 0, 0, 0, 0}));
    // Here the payment comes before the effect, the other way round than for a floor. The merge of
    // three floors sends two Merge messages, then one change of the floor number, and the button
    // is refreshed last, when the board is final.
    EXPECT_EQ(log.Types(), (std::vector<SendType>{SendType::GemChange, SendType::Merge, SendType::Merge,
                                                  SendType::OnFloorNumChange, SendType::FreshMergeBtn}));
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 1000.0) << "the first merge is free";
}

TEST_F(UpgradeCostTest, HeroLinesPayGoldAndStrengthenTheHero)
{
    HeroInfo& hero = *World().heroInfo;
    hero.Init();
    CurrencyMgr::Instance().SetGold(100);
    MsgLog log{SendType::GoldChange, SendType::GemChange, SendType::HeroUpgrade};
    Line(UpgradeType::Power).OnUpgrade(false);
    // GemChange is watched too, so a hero step that touched the gems would show up in this list.
    ASSERT_EQ(log.Types(), (std::vector<SendType>{SendType::GoldChange, SendType::HeroUpgrade}));
    EXPECT_EQ(std::any_cast<UpgradeType>(log.records[1].args.at(0)), UpgradeType::Power);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 99.0);
    EXPECT_EQ(hero.damage, 2.0f);
    // Each first step costs 1 gold, so these two bring the balance from 99 to 97. The points count
    // at once, both in the maximum and in the current value.
    Line(UpgradeType::Defence).OnUpgrade(false);
    Line(UpgradeType::Health).OnUpgrade(false);
    EXPECT_EQ(hero.maxShield, 1.0f);
    EXPECT_EQ(hero.shiled, 1.0f);
    EXPECT_EQ(hero.maxHp, 11.0f);
    EXPECT_EQ(hero.hp, 11.0f);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 97.0);
}

TEST_F(UpgradeCostTest, HeroValuesAndChecks)
{
    EXPECT_EQ(UpgradeMgr::Instance().GetValue(UpgradeType::Health), 10);
    EXPECT_EQ(UpgradeMgr::Instance().GetValue(UpgradeType::Defence), 0);
    EXPECT_EQ(UpgradeMgr::Instance().GetValue(UpgradeType::Power), 1);
    EXPECT_EQ(UpgradeMgr::Instance().GetValue(UpgradeType::Land), 0);
    // The flag asks for the value one level further on, 10 + 1 here. Lines without a hero value
    // answer 0.
    EXPECT_EQ(Line(UpgradeType::Health).GetValue(UpgradeType::Health, true), 11);
    EXPECT_EQ(Line(UpgradeType::Power).GetValue(UpgradeType::Power, false), 1);
    EXPECT_EQ(Line(UpgradeType::Income).GetValue(UpgradeType::Income, true), 0);

    EXPECT_FALSE(UpgradeMgr::Instance().HeroUpgradeCheck());
    EXPECT_FALSE(UpgradeMgr::Instance().HeroGuideCheck());
    // One gold is the price of a first hero step, so a single coin switches both checks on.
    CurrencyMgr::Instance().SetGold(1);
    EXPECT_TRUE(UpgradeMgr::Instance().HeroUpgradeCheck());
    EXPECT_TRUE(UpgradeMgr::Instance().HeroGuideCheck());
    // The guide is for a line never bought; Defence and Health still qualify.
    Line(UpgradeType::Power).SetLevel(1);
    EXPECT_TRUE(UpgradeMgr::Instance().HeroGuideCheck());
    // The guide belongs to the first world level: at level 2 it stays off, although two lines are
    // still unbought and affordable.
    UpgradeMgr::Instance().SetWorldLevel(2);
    EXPECT_FALSE(UpgradeMgr::Instance().HeroGuideCheck());
}

TEST_F(UpgradeCostTest, CanUpgradeComparesThePriceWithTheLinesCurrency)
{
    Line(UpgradeType::Income).FreshCost();
    CurrencyMgr::Instance().SetGold(1000);
    EXPECT_FALSE(Line(UpgradeType::Income).CanUpgrade()) << "gold does not pay for income";
    // One gem short of the price of 100, while the balance equal to the price is enough below.
    CurrencyMgr::Instance().SetGem(99);
    EXPECT_FALSE(Line(UpgradeType::Income).CanUpgrade());
    CurrencyMgr::Instance().SetGem(100);
    EXPECT_TRUE(Line(UpgradeType::Income).CanUpgrade());
    EXPECT_EQ(Line(UpgradeType::Income).GetProfit(), 0.0f);
}

TEST_F(UpgradeCostTest, LinesAreReadBackByAFreshInit)
{
    // Free steps are saved like paid ones, and the floor this one unlocks is saved with them.
    Line(UpgradeType::Machine).OnUpgrade(true);
    Line(UpgradeType::Land).OnUpgrade(true);
    Line(UpgradeType::Health).OnUpgrade(true);
    EXPECT_EQ(LocalSave::GetInt("World_1_Machine_Level", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("World_1_Land_Level", 0), 2);
    EXPECT_EQ(LocalSave::GetInt("World_1_Health_Level", 0), 1);
    Restart();
    EXPECT_EQ(Line(UpgradeType::Machine).Level(), 1);
    EXPECT_EQ(Line(UpgradeType::Machine).cost, 5.0);
    EXPECT_EQ(Line(UpgradeType::Land).Level(), 2);
    // The cost has no save key checked here; after loading it has to match the level again, 25 for
    // Health at level 1.
    EXPECT_EQ(Line(UpgradeType::Health).cost, 25.0);
    EXPECT_EQ(Floor(1).Level(), 1);
}
} // namespace

namespace
{
TEST_F(UpgradeCostTest, LandEndsWhenTheUnlockedTilesReachTheLevelsTarget)
{
    // No board is on screen, so no land tile is unlocked: a target of 0 tiles is already reached.
    CurrencyMgr::Instance().SetGem(1e9);
    // Changes the row in the shared table. The fixture clears and reloads the tables around each
    // test, so the change does not outlast this one.
    RefWorldLevel::cacheMap[1]->UpgradeNum = 0;
    EXPECT_TRUE(Line(UpgradeType::Land).IsMax());
    EXPECT_FALSE(Line(UpgradeType::Land).CanUpgrade()) << "whatever the balance";
    RefWorldLevel::cacheMap[1]->UpgradeNum = 6;
    EXPECT_FALSE(Line(UpgradeType::Land).IsMax());
    EXPECT_TRUE(Line(UpgradeType::Land).CanUpgrade());
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        if (type != UpgradeType::Land)
        {
            // Even with a target of 0 the other lines do not end, because the tile target limits
            // Land alone.
            RefWorldLevel::cacheMap[1]->UpgradeNum = 0;
            EXPECT_FALSE(Line(type).IsMax()) << UpgradeTypeName(type);
        }
    }
    // The world type can be built as an item but cannot be bought as a line, even with a billion
    // gems.
    EXPECT_FALSE(UpgradeItemInfo(UpgradeType::World, UpgradeMgr::Instance().curInfo).CanUpgrade());
}
} // namespace

namespace
{
TEST_F(UpgradeCostTest, EveryFloorPurchaseAfterTheFirstIsFollowedByAnInterstitialLater)
{
    AdSettings ads;
    ads.provider = AdProviderKind::Instant;
    ads.interstitialInterval = 0.0f;
    // The ad settings are shared by all tests, so the old ones are kept here and put back at the
    // end.
    const AdSettings before = AdManager::Settings();
    AdManager::Configure(ads);
    auto shown = [] { return LocalSave::GetInt(AdManager::PLAYER_INTERSTITIAL_AD_COUNT, 0); };

    // Enough for the whole test: the three floors cost 0, 5 and 10 gems.
    CurrencyMgr::Instance().SetGem(100);
    Line(UpgradeType::Machine).OnUpgrade(false);
    RunFrames(10, 0.1f);
    EXPECT_EQ(shown(), 0) << "the first floor is not followed by one";

    Line(UpgradeType::Machine).OnUpgrade(false);
    EXPECT_EQ(FloorLevels(), (std::vector<int>{1, 1, 0, 0, 0, 0})) << "the purchase does not wait";
    // The interstitial comes with a delay: it has not been shown after 0.7 s and has been after
    // 0.9 s.
    RunFrames(7, 0.1f);
    EXPECT_EQ(shown(), 0);
    RunFrames(2, 0.1f);
    EXPECT_EQ(shown(), 1);
    Line(UpgradeType::Machine).OnUpgrade(false);
    RunFrames(10, 0.1f);
    EXPECT_EQ(shown(), 2);
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached even
    // when one of them fails.
    AdManager::Configure(before);
}
} // namespace

struct ShortCase
{
    UpgradeType type;
    int level;
    double balance; // one short of the price, or nothing at all
};

TEST_F(UpgradeCostTest, APaidStepTheBalanceCannotCoverIsRefusedAndChangesNothing)
{
    // Three equal floors make a merge possible, so its refusal below can only come from the price.
    // A merge or an unlock that slipped through would change this board.
    SetFloors({2, 2, 2, 0, 0, 0});
    const ShortCase cases[] = {
        {UpgradeType::Income, 0, 0},     {UpgradeType::Income, 1, 399},  {UpgradeType::Machine, 1, 4},
        {UpgradeType::Merge, 1, 299},    {UpgradeType::Land, 2, 9},      {UpgradeType::Power, 0, 0},
        {UpgradeType::Defence, 1, 24.5}, {UpgradeType::Health, 5, 1049},
    };
    for (const ShortCase& c : cases)
    {
        SCOPED_TRACE(std::string(UpgradeTypeName(c.type)) + " " + std::to_string(c.level));
        UpgradeItemInfo& line = Line(c.type);
        line.SetLevel(c.level);
        // Sets the price for the level just written; the case balances are chosen against it, such
        // as 399 for a price of 400.
        line.FreshCost();
        const bool gold = line.Currency() == CurrencyType::Cash;
        gold ? CurrencyMgr::Instance().SetGold(c.balance) : CurrencyMgr::Instance().SetGem(c.balance);
        const double price = line.cost;
        ASSERT_LT(c.balance, price);
        EXPECT_FALSE(line.CanUpgrade());

        // Both logs open after the balance is set, because setting it may announce a change of its
        // own.
        LogCapture captured;
        MsgLog log{SendType::GoldChange, SendType::GemChange,     SendType::FloorUnlock,
                   SendType::Merge,      SendType::FreshMergeBtn, SendType::HeroUpgrade};
        EXPECT_FALSE(line.OnUpgrade(false));
        EXPECT_TRUE(log.Types().empty()) << "nothing is announced";
        EXPECT_EQ(line.Level(), c.level);
        EXPECT_EQ(line.cost, price);
        // The level written by SetLevel above is still the saved one.
        EXPECT_EQ(LocalSave::GetInt(line.GetSaveKey("Level"), -1), c.level);
        EXPECT_EQ(gold ? CurrencyMgr::Instance().Gold() : CurrencyMgr::Instance().Gem(), c.balance);
        EXPECT_EQ(FloorLevels(), (std::vector<int>{2, 2, 2, 0, 0, 0}));
        ASSERT_EQ(captured.Entries().size(), 1u) << captured.Dump();
        EXPECT_EQ(captured.Entries()[0].level, LogLevel::Warning);
        // rfind with position 0 finds the text only at the very start, so this checks how the line
        // begins and leaves its ending open.
        EXPECT_EQ(
            captured.Entries()[0].text.rfind(
                "Purchase refused: the " + std::string(UpgradeTypeName(c.type)) + " line of world 1", 0),
            0u)
            << captured.Dump();

        // The same step watched for with an ad goes through without paying.
        if (c.type != UpgradeType::Merge && c.type != UpgradeType::Machine)
        {
            EXPECT_TRUE(line.OnUpgrade(true));
            // Greater rather than one more, since a Land step raises the level by 2. Merge and
            // Machine are left out above because their free steps would change the board that the
            // later cases compare.
            EXPECT_GT(line.Level(), c.level);
            EXPECT_EQ(gold ? CurrencyMgr::Instance().Gold() : CurrencyMgr::Instance().Gem(), c.balance);
        }
    }
}
