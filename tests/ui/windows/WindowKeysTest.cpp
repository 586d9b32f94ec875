// The keyboard on the windows: Esc presses the top pop-up's close button, Enter and Space its main
// button, and the main window ignores both; F3 shows the frame figures.
#include "GameFixture.h"

#include "scene/WorldView.h"
#include "ui/framework/FrameStatsOverlay.h"
#include "ui/framework/WindowKeys.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/HeroUpgradeWindow/HeroUpgradeWindow.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/RateWindow/RateWindow.h"
#include "ui/windows/SettingWindow/SettingWindow.h"
#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"
#include "ui/windows/WorldWindow/WorldWindow.h"

#include <functional>

namespace
{
class WindowKeysTest : public GameFixture
{
protected:
    // Down and up each get a frame of their own, so the game sees the press and the next Press
    // starts from a released key.
    static void Press(KeyCode key)
    {
        Input::InjectKey(key, true);
        Frames(1);
        Input::InjectKey(key, false);
        Frames(1);
    }
    // The list runs from the bottom window to the top one and is returned by value, so a caller's
    // result does not change as windows close.
    static std::vector<std::string> OpenList() { return WindowMgr::Instance().openList; }
};
} // namespace

TEST_F(WindowKeysTest, EscClosesTheTopPopUpAsItsCloseButtonWould)
{
    Boot();
    SetIncome(10.0);
    struct Case
    {
        const char* window;
        std::function<void()> open;
    };
    // Each name must equal the entry its opener adds to the open list, since the loop compares the
    // two.
    const Case cases[] = {
        {"WorldWindow", [] { WindowMgr::Instance().OpenWindow<WorldWindow>(); }},
        {"SettingWindow", [] { WindowMgr::Instance().OpenWindow<SettingWindow>(); }},
        {"HeroUpgradeWindow", [] { WindowMgr::Instance().OpenWindow<HeroUpgradeWindow>(); }},
        {"WorldUpgradeWindow", [] { WindowMgr::Instance().OpenWindow<WorldUpgradeWindow>(); }},
        {"ADWindow", [] { ADWindow::Instance()->OpenADWindow(ADType::Boost); }},
        {"RateWindow", [] { WindowMgr::Instance().OpenWindow<RateWindow>(); }},
        {"NewFoodWindow", [] { NewFoodWindow::Instance()->ShowNewFood(2); }},
        {"ZkMsgTipWindow", [] { ZkMsgTipWindow::Instance()->ShowTip("No Ad Ready!"); }},
        {"OfflineWindow", [] { OfflineWindow::OpenWindow(600); }},
    };
    // Every case starts and ends with the main window alone, so a window that fails to close also
    // trips the ASSERT of the case after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        c.open();
        Seconds(0.6f); // the open animation
        ASSERT_EQ(OpenList(), (std::vector<std::string>{"MainWindow", c.window}));
        Press(KeyCode::Escape);
        Seconds(0.6f);
        EXPECT_EQ(OpenList(), std::vector<std::string>{"MainWindow"});
    }
    // These look back at what the closes in the loop left behind. The offline window was opened
    // for 600 s at an income of 10, so its plain reward is at least 6000 gold.
    EXPECT_FALSE(WorldMgr::Instance().isOnHeroUpgrade) << "the hero window's close let the board run again";
    EXPECT_GE(CurrencyMgr::Instance().Gold(), 10.0 * 600.0) << "the offline window's close collects";
    EXPECT_FALSE(ADTimeMgr::Instance().Boost) << "closing the offer buys nothing";
}

TEST_F(WindowKeysTest, OnlyTheTopWindowHearsTheKeysAndTheMainWindowNone)
{
    Boot();
    Press(KeyCode::Escape);
    Press(KeyCode::Return);
    Press(KeyCode::Space);
    EXPECT_EQ(OpenList(), std::vector<std::string>{"MainWindow"});
    // Asking directly confirms that nothing was pressed, beyond the list staying the same.
    EXPECT_FALSE(WindowKeys::PressClose());

    WindowMgr::Instance().OpenWindow<SettingWindow>();
    // The tip opens over the settings window, so a single Esc must take the tip and leave the
    // settings standing.
    ZkMsgTipWindow::Instance()->ShowTip("No Ad Ready!");
    Seconds(0.6f);
    Press(KeyCode::Escape);
    Seconds(1.0f); // the tip's closing trigger and fade
    EXPECT_EQ(OpenList(), (std::vector<std::string>{"MainWindow", "SettingWindow"}))
        << "the tip above went first";
}

TEST_F(WindowKeysTest, EnterAndSpacePressTheMainButton)
{
    Boot();
    SetIncome(10.0);
    struct Case
    {
        KeyCode key;
        double factor; // of the offline reward
    };
    // 10 × 600 × 2 = 12000 gold for either key. The plain reward of 6000 would miss by far more
    // than the tolerance of 50, so the check tells the two buttons apart.
    for (const Case& c : {Case{KeyCode::Return, 2.0}, Case{KeyCode::Space, 2.0}})
    {
        OfflineWindow::OpenWindow(600);
        Seconds(0.6f);
        // Read after the opening animation, so gold that came in earlier is not counted as reward.
        const double gold = CurrencyMgr::Instance().Gold();
        Press(c.key);
        Seconds(0.6f);
        EXPECT_EQ(OpenList(), std::vector<std::string>{"MainWindow"});
        EXPECT_NEAR(CurrencyMgr::Instance().Gold() - gold, 10.0 * 600.0 * c.factor, 50.0)
            << "the double button";
    }
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    Seconds(0.6f);
    Press(KeyCode::Return);
    EXPECT_EQ(OpenList(), (std::vector<std::string>{"MainWindow", "SettingWindow"}))
        << "no main button: nothing";
}

TEST_F(WindowKeysTest, F3ShowsTheFrameFiguresAndHidesThemAgain)
{
    Boot();
    GameObject* panel = Scene::Active().FindPath("UIRoot/StatsPanel/FrameStats");
    ASSERT_NE(panel, nullptr);
    // The component sits on the panel's parent, while F3 switches the panel below it.
    FrameStatsOverlay* overlay =
        panel->transform()->parent()->gameObject()->GetComponent<FrameStatsOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsShown()) << "off by default";
    Press(KeyCode::F3);
    EXPECT_TRUE(panel->activeInHierarchy());
    Seconds(1.0f);
    const std::string figures = overlay->Figures();
    EXPECT_NE(figures.find("60 fps"), std::string::npos) << figures;
    EXPECT_NE(figures.find("ms CPU a frame"), std::string::npos) << figures;
    EXPECT_NE(figures.find("draw calls"), std::string::npos) << figures;
    const size_t enemies = WorldViewMgr::Instance().CurrentView()->enemyList.size();
    // The leading line break pins the whole number: without it, "7 enemies" would also be found in
    // "17 enemies".
    EXPECT_NE(figures.find("\n" + std::to_string(enemies) + " enemies"), std::string::npos) << figures;
    Press(KeyCode::F3);
    EXPECT_FALSE(panel->activeInHierarchy());
    // Format works without an overlay instance: 59.6 rounds to 60 and 2.44 to 2.4.
    EXPECT_EQ(FrameStatsOverlay::Format(59.6f, 2.44f, 41, 7),
              "60 fps\n2.4 ms CPU a frame\n41 draw calls\n7 enemies");
}
