/*
 * Checks the window that raises the world level: its price texts, the colours and state of its
 * button, the two stage summaries, and what a tap changes. Tests start the game with Boot or
 * Restart, feed CurrencyMgr and the upgrade lines, then call Open and read the live controls. The
 * button follows three conditions at once: cash earned, gems earned and the Land line finished.
 * Earned totals live in WorldMgr apart from the spendable balances, and an accepted tap empties
 * both kinds, resets the lines and sends the game through Loading back to Main.
 */
#include "GameFixture.h"

#include "engine/ui/Shadow.h"
#include "ui/windows/MainWindow/MainWindow.h"
#include "ui/windows/MainWindow/UpgradeItem.h"
#include "ui/windows/MainWindow/UpgradePanel.h"
#include "ui/windows/WorldUpgradeWindow/WorldUpgradeWindow.h"

#include "core/ToolMgr.h"

namespace
{
class WorldUpgradeWindowTest : public GameFixture
{
protected:
    // Half a second of game time passes before the window is handed out, so that reads and taps do
    // not fall into its opening.
    static WorldUpgradeWindow* Open()
    {
        WindowMgr::Instance().OpenWindow<WorldUpgradeWindow>();
        Seconds(0.5f);
        return WorldUpgradeWindow::Instance();
    }
    // Raises the Land line straight to the highest level instead of tapping tile after tile. A
    // window that is already open is not expected to notice this by itself, so the first test adds
    // an earning afterwards.
    static void BuyEveryLand()
    {
        UpgradeMgr::Instance()
            .GetUpgradeItem(UpgradeType::Land)
            ->SetLevel(UpgradeMgr::Instance().GetMaxNum());
    }
    static std::string Hex(const Color& c)
    {
        // Adding 0.5 before the cut to int rounds to the nearest byte. A channel stored for 54 may
        // come back as 53.99999 after the multiplication, and a bare cast would then print 35
        // instead of 36.
        const auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
        // Room for "#", six hex digits and the terminating zero. Channels have to stay within 0 to
        // 1, since a larger value would need a third digit and snprintf would cut the text.
        char text[8];
        std::snprintf(text, sizeof(text), "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
        return text;
    }
    // A copy of the button's appearance at one moment, so a Look taken earlier keeps its values
    // while the window goes on changing.
    struct Look
    {
        bool interactable;
        std::string face, shadow, inner;
    };
    static Look Button(WorldUpgradeWindow* w)
    {
        // The values fill Look by position, so their order must match its fields: interactable,
        // face, shadow, inner.
        return {w->btnUpgrade->interactable(), Hex(w->imgUpgrade->color()),
                Hex(w->shadowUpgrade->effectColor()), Hex(w->imgIn->color())};
    }
};
} // namespace

TEST_F(WorldUpgradeWindowTest, TheButtonTurnsGreenOnlyWhenCashGemsAndEveryLandAreThere)
{
    Boot();
    WorldUpgradeWindow* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->coinCost, 5000.0);
    EXPECT_EQ(window->gemCost, 50000.0);
    // The texts read earned/required, with thousands shortened to K: 5000 becomes 5K.
    EXPECT_EQ(TextAt(window, "bg/btnUpgrade/imgCoin/txtCoin"), "0/5K");
    EXPECT_EQ(TextAt(window, "bg/btnUpgrade/imgGem/txtGem"), "0/50K");
    const Look grey = Button(window);
    EXPECT_FALSE(grey.interactable);
    EXPECT_EQ(grey.face, "#959595");

    // Earned enough, but land is still locked: grey.
    CurrencyMgr::Instance().AddCash(5000.0);
    CurrencyMgr::Instance().AddGem(50000.0);
    EXPECT_EQ(TextAt(window, "bg/btnUpgrade/imgCoin/txtCoin"), "5K/5K");
    EXPECT_EQ(TextAt(window, "bg/btnUpgrade/imgGem/txtGem"), "50K/50K");
    EXPECT_FALSE(Button(window).interactable);

    // Every land bought; the next earning refreshes the open window: green.
    BuyEveryLand();
    // One coin more takes the earned cash to 5001, already past the requirement; the call matters
    // for the refresh it causes, not for its amount.
    CurrencyMgr::Instance().AddCash(1.0);
    const Look green = Button(window);
    EXPECT_TRUE(green.interactable);
    EXPECT_EQ(green.face, "#36B73A");
    EXPECT_EQ(green.shadow, "#1E9917");
    EXPECT_EQ(green.inner, "#3BAD13");

    // Spending does not lower what was earned; a gem shortfall would turn it grey again.
    WorldMgr::Instance().SetEarnGem(49999.0);
    // The counter is one gem under 50000 while the gem balance still holds 50000. Grey here proves
    // that the button reads the earned counter, and that setting it reaches the open window
    // without a reopening.
    const Look back = Button(window);
    EXPECT_FALSE(back.interactable);
    EXPECT_EQ(back.face, "#959595");
    EXPECT_EQ(back.shadow, "#959595");
    EXPECT_EQ(back.inner, "#9D9D9D");
}

TEST_F(WorldUpgradeWindowTest, TheSummariesCompareThisStageWithTheNextOrShowMaxAtTheLast)
{
    struct Case
    {
        int level;
        std::vector<std::string> first;  // stage, cash, gem, land
        std::vector<std::string> second; // the same, or only the stage with "max"
    };
    // From level to level the multiplier doubles and the land count grows by two: level 5 has X16
    // and 14 tiles, level 6 has X32 and 16. Level 6 is the last, so its second summary holds two
    // strings instead of four.
    const std::vector<Case> cases{
        {1, {"Stage 1", "X1", "X1", "6\nMax"}, {"Stage 2", "X2", "X2", "8\nMax"}},
        {5, {"Stage 5", "X16", "X16", "14\nMax"}, {"Stage 6", "X32", "X32", "16\nMax"}},
        {6, {"Stage 6", "X32", "X32", "16\nMax"}, {"Stage 7", "max"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // The level goes into the save before Restart because the game takes it up while starting;
        // the assertion below stops the case if it did not.
        LocalSave::SetInt("WorldLevel", c.level);
        Restart();
        ASSERT_EQ(UpgradeMgr::Instance().WorldLevel(), c.level);
        WorldUpgradeWindow* window = Open();
        for (int i = 0; i < 2; ++i)
        {
            const std::string at = "bg/Stage/Stage_" + std::to_string(i + 1) + "/";
            const std::vector<std::string>& want = i == 0 ? c.first : c.second;
            EXPECT_EQ(TextAt(window, at + "txtStage"), want[0]);
            // Two strings mark the stage past the last one. The branch has to end with continue,
            // as want[2] and want[3] do not exist for it.
            if (want.size() == 2)
            {
                EXPECT_TRUE(Shown(window, at + "txtMax"));
                EXPECT_FALSE(Shown(window, at + "txtCoin"));
                EXPECT_FALSE(Shown(window, at + "txtGem"));
                EXPECT_FALSE(Shown(window, at + "txtLand"));
                continue;
            }
            EXPECT_FALSE(Shown(window, at + "txtMax"));
            EXPECT_EQ(TextAt(window, at + "txtCoin"), want[1]);
            EXPECT_EQ(TextAt(window, at + "txtGem"), want[2]);
            EXPECT_EQ(TextAt(window, at + "txtLand"), want[3]);
        }
        // Closed before the next case restarts the game; the wait lets the closing finish before
        // the summaries are checked as hidden.
        WindowMgr::Instance().CloseWindow<WorldUpgradeWindow>();
        Seconds(0.5f);
        EXPECT_FALSE(Shown(window, "bg/Stage/Stage_1")) << "closing hides the summaries";
    }
}

TEST_F(WorldUpgradeWindowTest, LevellingUpEmptiesBothBalancesResetsTheLinesAndReloads)
{
    Boot();
    // Both amounts lie above the requirements of 5000 and 50000. A level-up that only took the
    // price would leave 4000 and 10000, so the zeros below show that the balances are emptied.
    CurrencyMgr::Instance().AddCash(9000.0);
    CurrencyMgr::Instance().AddGem(60000.0);
    BuyEveryLand();
    // A second line above zero, so that the reset is seen to reach more than Land.
    UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Power)->SetLevel(3);
    WorldUpgradeWindow* window = Open();
    ASSERT_TRUE(window->btnUpgrade->interactable());
    Tap(window, "bg/btnUpgrade");
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 2);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);
    EXPECT_EQ(WorldMgr::Instance().EarnCoin(), 0.0);
    EXPECT_EQ(WorldMgr::Instance().EarnGem(), 0.0);
    for (UpgradeType type :
         {UpgradeType::Machine, UpgradeType::Land, UpgradeType::Income, UpgradeType::Power})
    {
        EXPECT_EQ(UpgradeMgr::Instance().GetUpgradeItem(type)->Level(), 0) << static_cast<int>(type);
    }
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_FALSE(IsOpen("WorldUpgradeWindow"));
    // Long enough for the loading to end; the new board is checked only once the state is Main
    // again.
    Seconds(1.5f);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // Eight floors agree with the "8\nMax" that the summary promises for stage 2.
    EXPECT_EQ(WorldMgr::Instance().GetCurrentWorldInfo()->floorList.size(), 8u) << "the new stage's board";
}

TEST_F(WorldUpgradeWindowTest, AGreyButtonTakesNoTap)
{
    Boot();
    // Cash and gems both suffice here, so the unbought land alone keeps the button grey.
    CurrencyMgr::Instance().AddCash(9000.0);
    CurrencyMgr::Instance().AddGem(60000.0);
    WorldUpgradeWindow* window = Open();
    Tap(window, "bg/btnUpgrade");
    EXPECT_EQ(UpgradeMgr::Instance().WorldLevel(), 1);
    // An untouched balance shows that the refused tap took no payment either.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 9000.0);
    Tap(window, "bg/btnClose");
    EXPECT_FALSE(IsOpen("WorldUpgradeWindow"));
}

TEST_F(WorldUpgradeWindowTest, AfterALevelUpEveryUpgradeRowReadsTheEmptyBalance)
{
    Boot();
    CurrencyMgr::Instance().AddCash(9000.0);
    CurrencyMgr::Instance().AddGem(60000.0);
    BuyEveryLand();
    WorldUpgradeWindow* window = Open();
    ASSERT_TRUE(window->btnUpgrade->interactable());
    Tap(window, "bg/btnUpgrade");
    Seconds(1.5f);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // The rows are looked up after the loading has ended, so they are read as the new stage shows
    // them.
    UpgradePanel& panel = *MainWindow::Instance()->Ctrl().upgradePanel;

    UpgradeItem& income = *panel.Item(UpgradeType::Income);
    EXPECT_EQ(income.txtMoney->text(), "100");
    EXPECT_FALSE(income.btnUpgrade->interactable()) << "100 gems with none";
    EXPECT_TRUE(income.imgLock->gameObject()->activeSelf());
    // Pressed on the button itself although it is not interactable: the level must stay at 0 and
    // the gems must not fall below zero.
    income.btnUpgrade->Press();
    EXPECT_EQ(CurrencyMgr::Instance().Gem(), 0.0);
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Income), 0);

    UpgradeItem& land = *panel.Item(UpgradeType::Land);
    // A price of 0 is covered by an empty balance, so this row stays open while Income is locked.
    EXPECT_EQ(land.txtMoney->text(), "0");
    EXPECT_TRUE(land.btnUpgrade->interactable()) << "the first tile is free";
    EXPECT_FALSE(land.imgLock->gameObject()->activeSelf());

    UpgradeItem& machine = *panel.Item(UpgradeType::Machine);
    // The row reads MAX although its level is 0, so its limit depends on the tiles at hand and not
    // on a fixed top level.
    EXPECT_EQ(machine.txtMoney->text(), "MAX") << "no tile for a portal yet";
    EXPECT_FALSE(machine.btnUpgrade->interactable());
}

TEST_F(WorldUpgradeWindowTest, AnEarningShortOfTheRequirementNeverReadsAsIt)
{
    Boot();
    CurrencyMgr::Instance().AddCash(4999.0);
    CurrencyMgr::Instance().AddGem(49990.0);
    WorldUpgradeWindow* window = Open();
    // The text cuts digits instead of rounding: 4999 is 4.999K, which two rounded decimals would
    // show as 5K beside a button that is still grey.
    EXPECT_EQ(window->txtCoin->text(), "4.99K/5K");
    EXPECT_EQ(window->txtGem->text(), "49.99K/50K");
    EXPECT_FALSE(window->btnUpgrade->interactable());
    EXPECT_EQ(MainWindow::Instance()->Ctrl().txtMoney->text(), "4.99K")
        << "the balance beside the prices too";
}
