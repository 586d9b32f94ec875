/*
 * Checks the gold and gem balances, the running totals of what was earned, and how both are
 * written to the save. Changes go through the CurrencyMgr and WorldMgr singletons; the tests then
 * read the value in memory, the stored text, or the value after a new Init or a Restart. Saved
 * amounts are text, so much of the work is showing that the text has the expected form and gives
 * back the same number.
 */
#include "ModelFixture.h"

#include <cmath>

namespace
{
class CurrencyMgrTest : public ModelFixture
{
};

TEST_F(CurrencyMgrTest, FirstStartHasNoMoney)
{
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 0.0);
    EXPECT_EQ(WorldMgr::Instance().EarnGem(), 0.0);
}

// `add` goes onto a balance of 0 and `gem` is the balance expected afterwards.
struct GemCase
{
    double add;
    double gem;
};

TEST_F(CurrencyMgrTest, AddGemRoundsTheBalanceHalfToEvenButCountsTheExactEarning)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up
    // would give 3 and 4.
    const GemCase cases[] = {{0.5, 0.0},   {1.5, 2.0},  {2.5, 2.0}, {3.5, 4.0},
                             {-2.5, -2.0}, {0.49, 0.0}, {7.0, 7.0}};
    for (const GemCase& c : cases)
    {
        SCOPED_TRACE(c.add);
        // Both values are singleton state, so each case sets them back; otherwise amounts would
        // add up over the list.
        CurrencyMgr::Instance().SetGem(0.0);
        WorldMgr::Instance().SetEarnGem(0.0);
        CurrencyMgr::Instance().AddGem(c.add);
        EXPECT_EQ(CurrencyMgr::Instance().Gem(), c.gem);
        // The comparison above cannot catch this, since -0.0 equals 0.0. Only the sign bit tells
        // them apart.
        EXPECT_FALSE(std::signbit(CurrencyMgr::Instance().Gem()) && c.gem == 0.0) << "no negative zero";
        // The total keeps the unrounded amount: adding 0.5 leaves the balance at 0 but counts 0.5
        // as earned.
        EXPECT_EQ(WorldMgr::Instance().EarnGem(), c.add);
    }
}

// Sets the gold balance, then reads it back from nothing but its saved text.
double GoldThroughTheSave(double gold)
{
    CurrencyMgr::Instance().SetGold(gold);
    const std::string text = LocalSave::GetString("Gold", "");
    // Wiping the save and loading from it shows that no value survives in memory. Only then is the
    // text put back and read.
    LocalSave::DeleteAll();
    CurrencyMgr::Instance().Init();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    LocalSave::SetString("Gold", text);
    CurrencyMgr::Instance().Init();
    return CurrencyMgr::Instance().Gold();
}

TEST_F(CurrencyMgrTest, BalancesAreSavedAsTextAndReadBackByAFreshInit)
{
    CurrencyMgr::Instance().SetGold(1234.5);
    CurrencyMgr::Instance().SetGem(1000000.0);
    EXPECT_EQ(LocalSave::GetString("Gold", ""), "1234.5");
    EXPECT_EQ(LocalSave::GetString("Gem", ""), "1000000");

    Restart();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 1234.5);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 1000000.0);
}

TEST_F(CurrencyMgrTest, LargeAndAwkwardGoldSurvivesTheRoundTrip)
{
    // 0.1 + 0.2 is stored as 0.30000000000000004 and needs 17 digits to come back unchanged;
    // 1.797...e308 is the largest finite double.
    for (double gold : {1234.5, 1e15, 0.1 + 0.2, 123456789.123456789, 1.7976931348623157e308, 0.0})
    {
        SCOPED_TRACE(gold);
        EXPECT_EQ(GoldThroughTheSave(gold), gold);
    }
}

struct TextCase
{
    double value;
    const char* text;
};

TEST_F(CurrencyMgrTest, GoldIsSavedAsGeneralTextWithAnExponentOnlyForLargeAndTinyAmounts)
{
    // The form changes between 1e14 and 1e15 at the top and between 0.0001 and 0.00001 at the
    // bottom. Exponents carry a sign and at least two digits, and negative zero is written as
    // plain 0.
    const TextCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {-42.25, "-42.25"},
        {100000.0, "100000"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrencyMgr::GoldText(c.value), c.text);
        CurrencyMgr::Instance().SetGold(c.value);
        EXPECT_EQ(LocalSave::GetString("Gold", ""), c.text);
        // Both earned totals use the same text form as gold, even the gem total, while the gem
        // balance has its own.
        WorldMgr::Instance().SetEarnCoin(c.value);
        EXPECT_EQ(LocalSave::GetString("EarnCoin", ""), c.text);
        WorldMgr::Instance().SetEarnGem(c.value);
        EXPECT_EQ(LocalSave::GetString("EarnGem", ""), c.text);
    }
}

TEST_F(CurrencyMgrTest, GemTextNeverUsesAnExponent)
{
    EXPECT_EQ(CurrencyMgr::GemText(0.0), "0");
    EXPECT_EQ(CurrencyMgr::GemText(-0.0), "0");
    EXPECT_EQ(CurrencyMgr::GemText(1e20), "100000000000000000000");
    EXPECT_EQ(CurrencyMgr::GemText(-3.0), "-3");
}

TEST_F(CurrencyMgrTest, AnUnreadableSavedBalanceCountsAsZero)
{
    // Text that is not a number must neither stop Init nor leave an old balance in place.
    LocalSave::SetString("Gold", "lots");
    CurrencyMgr::Instance().Init();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
}

TEST_F(CurrencyMgrTest, SettersAnnounceAfterSaving)
{
    MsgLog log{SendType::GoldChange, SendType::GemChange};
    // The level-up window wipes both balances in this order.
    CurrencyMgr::Instance().SetGold(0.0);
    CurrencyMgr::Instance().SetGem(0.0);
    ASSERT_EQ(log.Types(), (std::vector<SendType>{SendType::GoldChange, SendType::GemChange}));
    EXPECT_EQ(std::any_cast<double>(log.records[0].args.at(0)), 0.0);
    // The gem message carries no value, unlike the gold one, so its listeners have to ask for the
    // balance.
    EXPECT_TRUE(log.records[1].args.empty());

    // Starts at a value the test never sets, so a callback that did not run is noticed.
    double seen = -1.0;
    std::string saved;
    Send::RegisterMsg(SendType::GoldChange,
                      BroadcastCallBack::Of(this, "probe",
                                            [&](const auto& args)
                                            {
                                                seen = std::any_cast<double>(args.at(0));
                                                // Reads the save from inside the callback: the new
                                                // text must already be there when listeners are
                                                // told.
                                                saved = LocalSave::GetString("Gold", "");
                                            }));
    CurrencyMgr::Instance().SetGold(7.5);
    // The owner and the name identify the callback, so no function is needed here. It has to go
    // before the test returns because it refers to local variables.
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, "probe", nullptr));
    EXPECT_EQ(seen, 7.5);
    EXPECT_EQ(saved, "7.5");
}

TEST_F(CurrencyMgrTest, AddCashRaisesAndNegativeAmountsLowerBothBalanceAndEarnings)
{
    CurrencyMgr::Instance().AddCash(100.0);
    CurrencyMgr::Instance().AddCash(-30.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 70.0);
    // A negative amount lowers the earned total as well: 100 - 30 = 70 in both places.
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 70.0);

    Restart();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 70.0);
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 70.0);
}
} // namespace
