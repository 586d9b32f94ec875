// The speed boost and double income the player watched a break for resume after a restart, less the
// time away, on the board and in the main window's timer panel.
#include "GameFixture.h"

#include "core/ToolMgr.h"
#include "model/ADType.h"
#include "ui/windows/MainWindow/MainWindow.h"

namespace
{
struct Reward
{
    ADType type;
    const char* view; // the timer panel's entry
};

const Reward rewards[] = {{ADType::Boost, "TimePanel/Boost"}, {ADType::DoubleProfit, "TimePanel/Income"}};

class RewardsResumeTest : public GameFixture
{
protected:
    // Play on the clock too: the fixture's clock only moves when told.
    void Play(float seconds)
    {
        for (int s = 0; s < static_cast<int>(seconds); ++s)
        {
            Seconds(1.0f);
            now += 1;
        }
    }
    // An empty save but for one bought tile: the main window's top bar and timer panel show.
    static void FreshSave()
    {
        LocalSave::DeleteAll();
        LocalSave::SetInt("World_1_Land_Level", 1);
        LocalSave::SetInt("World_1_0", 1);
    }
    static void Buy(ADType type) { Send::SendMsg(SendType::OnStartADTime, {type}); }
    static bool Running(ADType type)
    {
        const ADTimeMgr& timers = ADTimeMgr::Instance();
        return type == ADType::Boost ? timers.Boost : timers.DoubleIncome;
    }
    static int Left(ADType type) { return ADTimeMgr::Instance().GetTime(type); }
    static bool PanelShows(const Reward& reward) { return Shown(MainWindow::Instance(), reward.view); }
};
} // namespace

TEST_F(RewardsResumeTest, ARestartResumesTheRewardLessTheTimeAway)
{
    struct Case
    {
        const char* how;
        bool quit;    // a quit writes the seconds left; a kill keeps the last heartbeat's
        int64_t away; // seconds between the end of the run and the restart
        int minLeft;  // whole seconds left after the restart's curtain (about a second of play)
        int maxLeft;
    };
    const Case cases[] = {
        {"quit, restart at once", true, 0, 268, 270},
        {"killed, restart at once", false, 0, 263, 270},
        {"quit, 100 s away", true, 100, 168, 170},
        {"quit, 400 s away", true, 400, 0, 0},
        {"quit, clock moved back an hour", true, -3600, 268, 270},
    };
    for (const Reward& reward : rewards)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.how) + (reward.type == ADType::Boost ? ", boost" : ", double income"));
            FreshSave();
            Boot();
            SetIncome(10.0);
            Buy(reward.type);
            ASSERT_TRUE(PanelShows(reward));
            Play(30.0f);
            if (c.quit)
            {
                Application::NotifyQuit();
            }
            now += c.away;
            Restart();
            const bool resumed = c.maxLeft > 0;
            EXPECT_EQ(Running(reward.type), resumed);
            EXPECT_GE(Left(reward.type), c.minLeft);
            EXPECT_LE(Left(reward.type), c.maxLeft);
            EXPECT_EQ(PanelShows(reward), resumed);
            if (resumed)
            {
                // The panel counts down the resumed seconds as it does a fresh reward.
                Seconds(1.1f);
                EXPECT_EQ(TextAt(MainWindow::Instance(), std::string(reward.view) + "/Text"),
                          ToolMgr::Instance().GetTimeDesc(Left(reward.type), true));
                EXPECT_EQ(ADTimeMgr::Instance().GetBoost(), reward.type == ADType::Boost ? 2.0f : 1.0f);
                EXPECT_EQ(ADTimeMgr::Instance().GetProfit(), reward.type == ADType::Boost ? 1.0f : 2.0f);
            }
        }
    }
}

TEST_F(RewardsResumeTest, MinimisedTimeCountsAgainstTheRewardAsPlayWould)
{
    FreshSave();
    Boot();
    SetIncome(10.0);
    Buy(ADType::Boost);
    Buy(ADType::DoubleProfit);
    Play(10.0f);
    Application::NotifyFocus(false);
    now += 100;
    Application::NotifyFocus(true);
    EXPECT_NEAR(ADTimeMgr::Instance().BoostTime, 190.0f, 0.1f);
    EXPECT_NEAR(ADTimeMgr::Instance().incomeTime, 190.0, 0.1);
    Application::NotifyFocus(false);
    now += 400;
    Application::NotifyFocus(true);
    Frames(1);
    EXPECT_FALSE(Running(ADType::Boost));
    EXPECT_FALSE(Running(ADType::DoubleProfit));
    EXPECT_FALSE(PanelShows(rewards[0]));
    EXPECT_FALSE(PanelShows(rewards[1]));
}

TEST_F(RewardsResumeTest, AnUnreadableSavedRewardDoesNotResumeAndSaysSo)
{
    struct Case
    {
        const char* left;
        const char* date; // nullptr: missing
    };
    const Case cases[] = {{"abc", "1800000000"},
                          {"-20", "1800000000"},
                          {"nan", "1800000000"},
                          {"200", nullptr},
                          {"200", "yesterday"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " / " + (c.date ? c.date : "missing"));
        FreshSave();
        LocalSave::SetString(ADTimeMgr::BOOST_LEFT_KEY, c.left);
        if (c.date)
        {
            LocalSave::SetString(ADTimeMgr::BOOST_DATE_KEY, c.date);
        }
        LogCapture log;
        Restart();
        EXPECT_FALSE(Running(ADType::Boost));
        EXPECT_FALSE(PanelShows(rewards[0]));
        EXPECT_TRUE(
            log.Contains(LogLevel::Error,
                         "ADTimeMgr: the saved reward \"BoostTimeLeft\" cannot be read; it does not resume"))
            << log.Dump();
    }
}
