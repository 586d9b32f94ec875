/*
 * Checks how much gold is offered for time spent away. OnPause(true) stamps the current time into
 * the save, and OnPause(false) measures the time since the stamp, announces it, offers income
 * times seconds from 300 s on, and stamps again. The tests replace the clock with a member they
 * move by hand and fix the income, so each offer is a plain product. The manager and the window's
 * reward are shared by the whole process, so both are cleared before and after each test.
 */
#include "ModelFixture.h"

#include "data/SaveNumber.h"
#include "model/OfflineMgr.h"
#include "ui/windows/OfflineWindow/OfflineWindow.h"

#include <cstdint>

namespace
{
// The offline manager on a clock the test turns, over a world whose nominal income it sets.
class OfflineMgrTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        OfflineWindow::ClearReward();
        Offline().Clear();
        // The clock reads this test object's member, so TearDown must take it out again before the
        // object is gone.
        Offline().SetClock([this] { return now; });
        Offline().Init();
    }
    void TearDown() override
    {
        Offline().SetClock({});
        Offline().Clear();
        OfflineWindow::ClearReward();
        ModelFixture::TearDown();
    }

    static OfflineMgr& Offline() { return OfflineMgr::Instance(); }

    // One portal paying `perSecond` gold per second of nominal income (0: an empty board).
    static void SetIncome(double perSecond)
    {
        if (perSecond > 0.0)
        {
            SetFloors({1});
            Floor(1).SetProductTime(3.0f);
            // Overwrites the payment that came with the level: 10 per second becomes 30 for each 3
            // s production. The world's sum is refreshed afterwards, since it does not follow a
            // direct write.
            Floor(1).gain = perSecond * 3.0;
        }
        World().FreshPerSecondIncome();
        ASSERT_DOUBLE_EQ(WorldMgr::Instance().FactorysPerSecondIncome(), perSecond);
    }

    static int64_t StoredStamp()
    {
        // A missing key reads as 0, the same value the manager uses for no stamp.
        return SaveNumber::ParseInt64(LocalSave::GetString("OfflineDate", "0"), -1);
    }

    int64_t now = 1'700'000'000;
};
} // namespace

TEST_F(OfflineMgrTest, AbsencesOfferTheirGoldFromFiveMinutesOn)
{
    struct Case
    {
        int64_t away;
        double income;
        double offer;
    };
    // At 10 gold per second, 299 s offer nothing and 300 s offer 3000, so the limit itself counts.
    // Time away is never negative in the offer, but the message still carries the raw -600.
    const std::vector<Case> cases = {
        {299, 10.0, 0.0}, {300, 10.0, 3000.0}, {7200, 10.0, 72000.0},
        {7200, 0.0, 0.0}, {-600, 10.0, 0.0},   {0, 10.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s at " + std::to_string(c.income) + "/s");
        Boot();
        OfflineWindow::ClearReward();
        SetIncome(c.income);
        MsgLog msgs({SendType::OfflineTimeGain});
        LogCapture log;
        Offline().OnPause(true);
        EXPECT_EQ(StoredStamp(), now);
        now += c.away;
        Offline().OnPause(false);
        EXPECT_DOUBLE_EQ(OfflineWindow::reward(), c.offer);
        ASSERT_EQ(msgs.records.size(), 1U);
        EXPECT_EQ(std::any_cast<int64_t>(msgs.records[0].args.at(0)), c.away);
        EXPECT_TRUE(log.Contains("OffTime :" + std::to_string(c.away))) << log.Dump();
        // The return is the new stamp, whichever way the clock went.
        EXPECT_EQ(Offline().OfflineDate(), now);
        EXPECT_EQ(StoredStamp(), now);
        // Empties the slot in the save too. The next case boots from that save, and an income of 0
        // needs an empty board.
        Floor(1).MergeReset(false);
    }
}

TEST_F(OfflineMgrTest, AClockSetBackwardsLeavesTheNextAbsenceMeasuredRightly)
{
    SetIncome(10.0);
    Offline().OnPause(true);
    // The return stamps the earlier time as well. Measured from the first stamp, the later return
    // would come out at -3200 s instead of 400.
    now -= 3600;
    Offline().OnPause(false);
    EXPECT_EQ(OfflineWindow::reward(), 0.0);
    Offline().OnPause(true);
    now += 400;
    Offline().OnPause(false);
    EXPECT_DOUBLE_EQ(OfflineWindow::reward(), 4000.0);
}

TEST_F(OfflineMgrTest, AFirstStartMeasuresNothing)
{
    SetIncome(10.0);
    MsgLog msgs({SendType::OfflineTimeGain});
    // A stamp of 0 means none is stored. Taken as a real time it would give an absence of 1.7
    // billion seconds.
    Offline().OnPause(false);
    ASSERT_EQ(msgs.records.size(), 1U);
    EXPECT_EQ(std::any_cast<int64_t>(msgs.records[0].args.at(0)), 0);
    EXPECT_EQ(OfflineWindow::reward(), 0.0);
    EXPECT_EQ(StoredStamp(), now);
}

TEST_F(OfflineMgrTest, BeforeInitEveryCallIsIgnored)
{
    // Undoes the Init of SetUp. The missing key below also shows that Init itself writes no stamp.
    Offline().Clear();
    MsgLog msgs({SendType::OfflineTimeGain});
    Offline().OnPause(true);
    Offline().OnPause(false);
    EXPECT_FALSE(LocalSave::HasKey("OfflineDate"));
    EXPECT_TRUE(msgs.records.empty());
}

TEST_F(OfflineMgrTest, TheLaterOfFocusLossAndQuitCounts)
{
    SetIncome(10.0);
    Offline().OnPause(true); // focus lost
    now += 200;
    Offline().OnPause(true); // quit
    // 499 s have passed since the focus loss, enough for an offer; only the newer stamp keeps the
    // absence under 300 s.
    now += 299;
    Offline().OnPause(false);
    EXPECT_EQ(OfflineWindow::reward(), 0.0) << "299 s since the quit";
}

TEST_F(OfflineMgrTest, TwoReturnsInARowMeasureOnlyTheTimeBetweenThem)
{
    SetIncome(10.0);
    Offline().OnPause(true);
    now += 100;
    Offline().OnPause(false);
    now += 250;
    EXPECT_EQ(Offline().CountOffTime(), 250);
    // 250 s since the first return offer nothing, whereas 350 s since the pause would have offered
    // 3500.
    Offline().OnPause(false);
    EXPECT_EQ(OfflineWindow::reward(), 0.0);
}

TEST_F(OfflineMgrTest, TheStampSurvivesARestart)
{
    SetIncome(10.0);
    Offline().OnPause(true);
    // Clear drops the stamp held in memory, so Init has to find it in the save.
    Offline().Clear();
    now += 3600;
    Offline().Init();
    EXPECT_EQ(Offline().OfflineDate(), now - 3600);
    EXPECT_EQ(Offline().CountOffTime(), 3600);
    Offline().OnPause(false);
    EXPECT_DOUBLE_EQ(OfflineWindow::reward(), 36000.0);
}

TEST_F(OfflineMgrTest, AMalformedStampIsLoggedAndReadAsNothingStored)
{
    LocalSave::SetString("OfflineDate", "yesterday");
    Offline().Clear();
    LogCapture log;
    Offline().Init();
    EXPECT_EQ(Offline().OfflineDate(), 0);
    EXPECT_FALSE(log.Entries().empty());
    EXPECT_EQ(Offline().CountOffTime(), 0);
}

TEST_F(OfflineMgrTest, CarriedNumbers)
{
    EXPECT_EQ(Offline().showWindowTime, 300);
    EXPECT_EQ(Offline().maxOffTime, 100);
    EXPECT_FLOAT_EQ(Offline().GetOffTimeRewardMul(), 0.1f);
    // Rate times seconds: 2.5 * 40.
    EXPECT_DOUBLE_EQ(Offline().CountBoostReward(2.5, 40), 100.0);
}
