/*
 * Tests the income offered for time spent away: when it is offered, how much it is, and that it is
 * paid once. A test moves the fixture's clock `now` between losing and regaining focus, or between
 * a quit and a restart, and then compares the pending reward with income times seconds away.
 * Payment is measured as a difference in gold around the closing of the window. Each test boots
 * the game itself, because one of them has to clear the save first.
 */
#include "GameFixture.h"

#include "core/ToolMgr.h"
#include "model/CurrencyType.h"

namespace
{
class OfflineWindowTest : public GameFixture
{
protected:
    // The player leaves (focus lost) and comes back `away` seconds later.
    void Away(int64_t away)
    {
        // The order matters: the clock moves only between the two notices, so the absence is
        // exactly `away` seconds long.
        Application::NotifyFocus(false);
        now += away;
        Application::NotifyFocus(true);
        Frames(1);
    }
};
} // namespace

TEST_F(OfflineWindowTest, OnlyAbsencesOfFiveMinutesOrMoreOfferTheirIncome)
{
    Boot();
    SetIncome(10.0);
    struct Case
    {
        int64_t away;
        bool offered;
        double offer;
    };
    // At 10 a second, 300 s give 3000 and 7200 s give 72000. The cases share one game, so the
    // exact 3000 also shows that the refused 299 s are not carried over.
    for (const Case& c : std::vector<Case>{{299, false, 0.0}, {300, true, 3000.0}, {7200, true, 72000.0}})
    {
        SCOPED_TRACE(c.away);
        Away(c.away);
        EXPECT_EQ(IsOpen("OfflineWindow"), c.offered);
        EXPECT_DOUBLE_EQ(OfflineWindow::reward(), c.offer);
        if (c.offered)
        {
            Seconds(0.5f);
            Tap(OfflineWindow::Instance(), "Root/BG/btnClose");
            Seconds(0.5f);
        }
    }
    SetIncome(0.0);
    // Floor 1's own gain is cleared as well and the sum worked out again, so that two hours away
    // earn nothing at all.
    WorldMgr::Instance().GetCurrentWorldInfo()->GetFloor(1)->gain = 0.0;
    WorldMgr::Instance().GetCurrentWorldInfo()->FreshPerSecondIncome();
    Away(7200);
    EXPECT_FALSE(IsOpen("OfflineWindow")) << "nothing earned, nothing offered";
}

TEST_F(OfflineWindowTest, TheFirstCurtainOffersTheAbsenceAndCollectingPaysOnceOrTwice)
{
    struct Case
    {
        const char* button;
        double factor;
    };
    for (const Case& c : {Case{"Root/BG/btnClose", 1.0}, Case{"Root/BG/btnAD", 2.0}})
    {
        SCOPED_TRACE(c.button);
        LocalSave::DeleteAll();
        Boot();
        SetIncome(10.0); // a portal, saved; its pay comes back from the tables at the restart
        // Quit now, start again two hours later.
        Application::NotifyQuit();
        now += 7200;
        Restart();
        // The restarted game works out its own income, so the expected sums use that figure and
        // not the 10 set before the quit. Were it zero, the comparisons below would prove nothing,
        // hence the assertion.
        const double income = WorldMgr::Instance().FactorysPerSecondIncome();
        ASSERT_GT(income, 0.0) << "the saved portal";
        ASSERT_TRUE(IsOpen("OfflineWindow")) << "the start-up's curtain made the check";
        OfflineWindow* window = OfflineWindow::Instance();
        EXPECT_DOUBLE_EQ(OfflineWindow::reward(), income * 7200.0);
        EXPECT_EQ(TextAt(window, "Root/BG/missionsBg/txtCash"),
                  ToolMgr::Instance().ACNum(income * 7200.0, false, 3));
        Seconds(0.5f);
        // Both totals are read just before the tap, so the differences hold the payment alone:
        // 7200 s of income, doubled for btnAD.
        const double gold = CurrencyMgr::Instance().Gold();
        const double earned = WorldMgr::Instance().EarnCoin();
        const double paid = income * 7200.0 * c.factor;
        Tap(window, c.button);
        EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, paid);
        EXPECT_DOUBLE_EQ(WorldMgr::Instance().EarnCoin() - earned, paid) << "counted as earned";
        EXPECT_FALSE(IsOpen("OfflineWindow"));
        Seconds(0.5f);
        Tap(window, "Root/BG/btnClose"); // a closed window pays nothing more
        EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, paid);
        // The application state is reset here so that the second case can boot from the start
        // again.
        Application::ResetForTests();
    }
}

TEST_F(OfflineWindowTest, ALaterCurtainMakesNoOfflineCheck)
{
    Boot();
    SetIncome(10.0);
    // Focus is not given back in this test, so the curtain of the world change is the one thing
    // that could bring up an offer for the two hours.
    Application::NotifyFocus(false);
    now += 7200;
    LocalSave::SetBool("World_2_Unlock", true);
    WorldMgr::Instance().ChangeWorld(2);
    Seconds(1.5f);
    // Being back in Main shows that the curtain has run its course, so a missing window is not
    // merely a late one.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_FALSE(IsOpen("OfflineWindow"));
}

TEST_F(OfflineWindowTest, ASecondReturnWhileTheOfferWaitsAddsToIt)
{
    Boot();
    SetIncome(10.0);
    Away(600);
    ASSERT_TRUE(IsOpen("OfflineWindow"));
    // The window is still open and unpaid: 600 s and 400 s at 10 a second add up to 10000.
    Away(400);
    EXPECT_DOUBLE_EQ(OfflineWindow::reward(), 10000.0) << "both absences are paid";
    EXPECT_EQ(TextAt(OfflineWindow::Instance(), "Root/BG/missionsBg/txtCash"), "10K");
    const double gold = CurrencyMgr::Instance().Gold();
    Seconds(0.5f);
    Tap(OfflineWindow::Instance(), "Root/BG/btnClose");
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, 10000.0);
    EXPECT_EQ(OfflineWindow::reward(), 0.0);
}

TEST_F(OfflineWindowTest, AnyCloseOfTheWindowPaysTheOfferOnce)
{
    Boot();
    SetIncome(10.0);
    Away(600);
    ASSERT_TRUE(IsOpen("OfflineWindow"));
    const double gold = CurrencyMgr::Instance().Gold();
    // No button is pressed: leaving the main state closes the window, and that close has to pay
    // the 600 s as a tap would.
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    EXPECT_FALSE(IsOpen("OfflineWindow"));
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, 6000.0);
    // The wait gives a late second payment time to show up.
    Seconds(1.5f);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold() - gold, 6000.0);
}

TEST_F(OfflineWindowTest, TheStampFollowsPlayEveryFewSecondsAndStandsWhileAway)
{
    Boot();
    SetIncome(10.0);
    OfflineMgr& offline = OfflineMgr::Instance();
    for (int s = 0; s < 12; ++s)
    {
        Seconds(1.0f);
        now += 1;
        // The stamp may lag by one heartbeat, plus the second just added to the clock after the
        // frames ran.
        EXPECT_GE(offline.OfflineDate(), now - static_cast<int64_t>(OfflineMgr::HEARTBEAT_TIME) - 1) << s;
    }
    EXPECT_EQ(LocalSave::GetString("OfflineDate", ""), std::to_string(offline.OfflineDate()))
        << "saved at once";
    Application::NotifyFocus(false);
    // Read after the focus notice, so that a stamp written on leaving is already included.
    const int64_t left = offline.OfflineDate();
    // The clock gains 400 s, past the five-minute threshold, while only 100 s of frames run. If
    // the stamp kept following play, the absence would look a few seconds long and no offer would
    // appear.
    for (int s = 0; s < 400; ++s)
    {
        Seconds(1.0f / 4.0f); // the board may go on (a driver's focus notice alone); the stamp waits
        now += 1;
    }
    EXPECT_EQ(offline.OfflineDate(), left);
    Application::NotifyFocus(true);
    EXPECT_TRUE(IsOpen("OfflineWindow")) << "the 400 s away are one absence";
    EXPECT_DOUBLE_EQ(OfflineWindow::reward(), 10.0 * 400.0);
}
