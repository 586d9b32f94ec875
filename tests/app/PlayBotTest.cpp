// The progression bot's checks catch what they are for: a negative balance, a row that takes taps
// it cannot pay, a stale hero badge, a guide finger on a control something covers.
#include "../ui/windows/GameFixture.h"

#include "PlayBot.h"

#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"

namespace
{
class PlayBotTest : public GameFixture
{
protected:
    // Plays the bot for a few seconds; false once it stopped.
    static bool Play(PlayBot& bot, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / Step); ++i)
        {
            if (!bot.BeforeFrame())
            {
                return false;
            }
            FrameLoop::RunFrame(Step);
        }
        return true;
    }
};
} // namespace

TEST_F(PlayBotTest, EachBrokenInvariantStopsTheRunWithItsReason)
{
    struct Case
    {
        const char* name;
        void (*breakIt)();
        const char* reason;
    };
    const Case cases[] = {
        {"negative gems", [] { CurrencyMgr::Instance().SetGem(-100.0); }, "a balance fell below zero"},
        {"stale row",
         []
         {
             UpgradeItem& income = *MainWindow::Instance()->Ctrl().upgradePanel->Item(UpgradeType::Income);
             CurrencyMgr::Instance().SetGem(0.0);
             income.btnUpgrade->SetInteractable(true);
         },
         "the Income row takes taps with 0 gems"},
        {"stale badge",
         []
         {
             CurrencyMgr::Instance().SetGold(0.0);
             MainWindow::Instance()->Ctrl().tip->SetActive(true);
         },
         "the hero badge is shown with 0 gold"},
        {"covered finger",
         []
         {
             // The finger on a row that takes taps, and a pop-up's mask over it.
             MainWindow& main = *MainWindow::Instance();
             UpgradeItem& income = *main.Ctrl().upgradePanel->Item(UpgradeType::Income);
             CurrencyMgr::Instance().SetGem(1e9);
             income.btnUpgrade->SetInteractable(true);
             main.Ctrl().Finger->SetActive(true);
             main.Ctrl().Finger->transform()->SetParent(income.btnUpgrade->transform(), false);
             WindowMgr::Instance().OpenWindow("SettingWindow");
         },
         "UpgradePanel/Income, under "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalSave::DeleteAll(); // each case from an empty save
        Boot();
        PlayBot bot({}, Step);
        ASSERT_TRUE(Play(bot, 12.0f)) << bot.message();
        EXPECT_EQ(bot.outcome(), PlayBot::Outcome::Playing);
        ASSERT_FALSE(bot.milestones().empty()) << "the first portal stands";
        c.breakIt();
        // The bot's own next frame must not repair it first: it checks before it acts.
        EXPECT_FALSE(bot.BeforeFrame());
        EXPECT_EQ(bot.outcome(), PlayBot::Outcome::Broken);
        EXPECT_NE(bot.message().find(c.reason), std::string::npos) << bot.message();
    }
}
