// The hero upgrade window over a real board: the world standing still, rows and their ad offer, the
// gold and gem refreshes, equipment by level and the model's fit to the screen.
#include "LayoutCheck.h"
#include "WindowsFixture.h"

#include "scene/CameraMgr.h"

#include "engine/core/RectTransform.h"
#include "engine/input/Screen.h"

namespace
{
// Drives the hero upgrade window on a running board and checks what opening it, buying in it and
// closing it do to the rest of the game. The set-up buys a tile and taps the Machine line, so each
// test starts from a main window with a producing floor. The tests put levels, gold or the screen
// size into shared managers, open the window or ask it to refresh, and then read its widgets. Game
// time has to be run on after a close, because the window needs a moment to go.
class HeroUpgradeWindowTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        OpenMain();
        // The tile has to come before the Machine line, which takes no tap while there is no tile
        // for a portal.
        BuyLand();
        Tap(Item(UpgradeType::Machine));
    }
};
} // namespace

TEST_F(HeroUpgradeWindowTest, TheBoardStandsStillWhileTheWindowIsOpen)
{
    // A second of play comes first, so the timer sampled below belongs to a floor already at work.
    Seconds(1.0f);
    FloorInfo& floor = Floor(1);
    OpenHero();
    EXPECT_TRUE(WorldMgr::Instance().isOnHeroUpgrade);
    // Both clocks are read after the window has opened, and the comparison is exact, so a single
    // frame of progress during the five seconds fails the test.
    const float timer = floor.curTime();
    const float skill = ADTimeMgr::Instance().curSkillTime;
    Seconds(5.0f);
    EXPECT_EQ(floor.curTime(), timer);
    EXPECT_EQ(ADTimeMgr::Instance().curSkillTime, skill);

    HeroUpgradeWindow::Instance()->btnClose->Press();
    Seconds(0.5f);
    EXPECT_FALSE(WorldMgr::Instance().isOnHeroUpgrade);
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("HeroUpgradeWindow"));
    Seconds(1.0f);
    EXPECT_NE(floor.curTime(), timer) << "production goes on";
}

TEST_F(HeroUpgradeWindowTest, AFirstHeroStepAlreadyArmsTheAdOfferAndClearsTheOthers)
{
    SetGems(150);
    Tap(Item(UpgradeType::Income));
    // Without this guard the later check that Income lost its flag would pass even if the tap had
    // never set it.
    ASSERT_TRUE(Item(UpgradeType::Income).HasClick);
    // Ten gold pays the first Power step at 1 and leaves 9, too little for the next at 25, so the
    // row has to turn to the ad offer.
    SetGold(10);
    OpenHero();
    HeroUpgradePanel& power = Row(UpgradeType::Power);
    HeroUpgradePanel& health = Row(UpgradeType::Health);
    // Set by hand, so that the purchase in the Power row has a flag in another row to clear.
    health.HasClick = true;
    power.btnUpgrade->Press(); // costs 1
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Power), 1);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 9.0);
    EXPECT_TRUE(power.HasClick) << "a positive price arms the offer";
    EXPECT_FALSE(health.HasClick);
    EXPECT_FALSE(Item(UpgradeType::Income).HasClick) << "the panel's lines lose theirs too";
    EXPECT_EQ(power.state, UpgradeState::AD) << "25 gold is out of reach";
    EXPECT_TRUE(Shown(power.btnAD));
    EXPECT_EQ(power.txtLevel->text(), "1");
    EXPECT_EQ(power.txtPreValue->text(), "2");
    EXPECT_EQ(power.txtCurValue->text(), "3");
    EXPECT_EQ(WorldMgr::Instance().GetCurrentWorldInfo()->heroInfo->damage, 2.0f);

    // The level goes from 1 to 2 while the gold stays at 9, so the step was paid by the ad alone,
    // and the offer is used up with it.
    power.btnAD->Press();
    Seconds(0.5f);
    EXPECT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Power), 2) << "the watched ad paid";
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 9.0);
    EXPECT_FALSE(power.HasClick);
}

TEST_F(HeroUpgradeWindowTest, GoldRefreshesTheRowsAndGemsOnlyTheGemText)
{
    HeroUpgradeWindow& window = OpenHero();
    HeroUpgradePanel& power = Row(UpgradeType::Power);
    // These checks run before gold is given, so the ones after it prove that the open row reacts
    // to the change.
    EXPECT_FALSE(power.btnUpgrade->interactable());
    EXPECT_TRUE(Shown(power.imgLock));
    EXPECT_EQ(power.txtMoney->color(), ToolMgr::Instance().HexToColor("#FF4949"));
    SetGold(30);
    EXPECT_EQ(window.txtCoin->text(), "30");
    EXPECT_TRUE(power.btnUpgrade->interactable());
    EXPECT_FALSE(Shown(power.imgLock));
    EXPECT_EQ(power.txtMoney->color(), ToolMgr::Instance().HexToColor("#FFFFFF"));
    // The coin text is read again after the gems change and must still show the 30 set before.
    SetGems(7);
    EXPECT_EQ(window.txtGem->text(), "7");
    EXPECT_EQ(window.txtCoin->text(), "30");
}

TEST_F(HeroUpgradeWindowTest, EquipmentFollowsTheLevelsInStepsOfFive)
{
    HeroUpgradeWindow& window = OpenHero();
    ASSERT_EQ(window.equipDic.size(), 3u);
    // Counts the armour slots in use, judging each by its first piece; a slot without pieces
    // counts as unused.
    const auto shownArmour = [&window]
    {
        int slots = 0;
        for (const auto& [slot, pieces] : window.armourDic)
        {
            slots += !pieces.empty() && pieces.front()->gameObject()->activeSelf() ? 1 : 0;
        }
        return slots;
    };
    // Gives the index of the active variant of one kind, -1 when none is active and -2 when the
    // kind has no entry, so a failure tells the two apart.
    const auto shownVariant = [&window](UpgradeType type)
    {
        for (const auto& [kind, variants] : window.equipDic)
        {
            if (kind == type)
            {
                int shown = -1;
                for (size_t i = 0; i < variants.size(); ++i)
                {
                    if (variants[i]->gameObject()->activeSelf())
                    {
                        // The index is still -1 at the first active variant; a second one finds it
                        // already set and fails here.
                        EXPECT_EQ(shown, -1) << "exactly one variant";
                        shown = static_cast<int>(i);
                    }
                }
                return shown;
            }
        }
        return -2;
    };
    // One more slot per five full Health levels: 4 gives none, 5 and 9 give one, 10 gives two and
    // 25 gives five.
    for (const auto& [level, slots] : {std::pair{4, 0}, {5, 1}, {9, 1}, {10, 2}, {25, 5}})
    {
        UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Health)->SetLevel(level);
        // The level was set directly on the item and not bought in a row, so the test asks for the
        // redraw itself.
        window.FreshEquip();
        EXPECT_EQ(shownArmour(), slots) << "Health level " << level;
    }
    // Level 5 moves to the second variant, but level 100 expects index 4 and not 20, so the index
    // must stop climbing with the level.
    for (const auto& [level, variant] : {std::pair{0, 0}, {5, 1}, {100, 4}})
    {
        UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Power)->SetLevel(level);
        window.FreshEquip();
        EXPECT_EQ(shownVariant(UpgradeType::Power), variant) << "Power level " << level;
    }
}

TEST_F(HeroUpgradeWindowTest, TheModelSitsLowerAndLargerOnNarrowScreens)
{
    // The screen's ratio of width to height: 0.5625, 0.7 and 0.75 at a height of 800.
    struct Case
    {
        int width;
        glm::vec2 pos;
        float scale;
    };
    // The screen size is shared by whatever runs next, so it is kept here and put back after the
    // loop.
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    // The ratio 0.7 still gets the large model and 0.75 the small one, so these two cases enclose
    // the point where the pose changes.
    for (const Case& c :
         {Case{450, {0.0f, -63.0f}, 1.0f}, Case{560, {0.0f, -63.0f}, 1.0f}, Case{600, {0.0f, 0.0f}, 0.7f}})
    {
        Screen::SetSize(c.width, 800);
        CameraMgr::Instance().Update(); // the camera reads the screen's shape every frame
        const float radio = CameraMgr::Instance().Radio();
        // The window is opened anew for each shape, after the camera has taken the new ratio,
        // because the pose is checked as it stands on opening.
        HeroUpgradeWindow& window = OpenHero();
        EXPECT_EQ(window.modelRect->anchoredPosition(), c.pos) << radio;
        EXPECT_FLOAT_EQ(window.model->localScale().x, c.scale) << radio;
        WindowMgr::Instance().CloseWindow<HeroUpgradeWindow>();
        Seconds(0.5f);
    }
    Screen::SetSize(screenWidth, screenHeight);
    CameraMgr::Instance().Update();
}

TEST_F(HeroUpgradeWindowTest, TheHeroBadgeFollowsThePriceAskedAfterEachStep)
{
    MainWindow& main = *MainWindow::Instance();
    struct Case
    {
        int othersLevel; // Defence and Health: level 0 costs 1, level 1 costs 25
        double gold;     // Power is bought at 1
        bool badgeAfter;
    };
    const Case cases[] = {
        {1, 2, false}, // 1 gold left, every line now asks 25
        {0, 2, true},  // 1 gold left covers Defence or Health
        {1, 26, true}, // 25 left covers any line
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.othersLevel) + " " + std::to_string(c.gold));
        const int levels[] = {0, c.othersLevel, c.othersLevel};
        const UpgradeType kinds[] = {UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health};
        for (int i = 0; i < 3; ++i)
        {
            UpgradeMgr::Instance().GetUpgradeItem(kinds[i])->SetLevel(levels[i]);
            // The price is worked out again after the level is set; the amounts in the cases rest
            // on prices of 1 at level 0 and 25 at level 1.
            UpgradeMgr::Instance().GetUpgradeItem(kinds[i])->FreshCost();
        }
        SetGold(c.gold);
        // Each case can pay for Power at 1, so the badge must be lit beforehand; otherwise finding
        // it dark after the purchase would prove nothing.
        ASSERT_TRUE(main.Ctrl().tip->activeSelf());
        OpenHero();
        Row(UpgradeType::Power).btnUpgrade->Press();
        ASSERT_EQ(UpgradeMgr::Instance().GetLevel(UpgradeType::Power), 1);
        EXPECT_EQ(main.Ctrl().tip->activeSelf(), c.badgeAfter) << "gold " << CurrencyMgr::Instance().Gold();
        HeroUpgradeWindow::Instance()->btnClose->Press();
        Seconds(0.5f);
        // Read a second time because closing the window must not change what the purchase decided.
        EXPECT_EQ(main.Ctrl().tip->activeSelf(), c.badgeAfter);
    }
}

TEST_F(HeroUpgradeWindowTest, AFingerLeftInTheClosedWindowMovesToTheButtonThatOpensIt)
{
    struct Case
    {
        double gold;
        std::string after; // where the finger is once the window has closed without a purchase
    };
    // 1 gold: a first hero step can still be paid; 0.5: none can, and no other guide applies.
    for (const Case& c : {Case{1, "btnUpgrade"}, Case{0.5, ""}})
    {
        SCOPED_TRACE(c.gold);
        // A finger already placed keeps its target against new requests, so it is released before
        // the gold asks for it.
        MainWindow::Instance()->HideFinger();
        SetGold(1);
        ASSERT_EQ(FingerTarget(), "btnUpgrade");
        MainWindow::Instance()->Ctrl().btnUpgrade->Press();
        Seconds(0.5f);
        ASSERT_EQ(FingerTarget(), "Power") << "a row at level 0 takes the finger";
        // The gold changes while the window is still open, so where the finger goes afterwards
        // depends on what can be paid at closing: 0.5 is below the price of 1.
        CurrencyMgr::Instance().SetGold(c.gold);
        HeroUpgradeWindow::Instance()->btnClose->Press();
        Seconds(0.5f);
        ASSERT_FALSE(WindowMgr::Instance().IsOpen("HeroUpgradeWindow"));
        EXPECT_EQ(FingerTarget(), c.after);
        if (!c.after.empty())
        {
            EXPECT_TRUE(MainWindow::Instance()->Ctrl().Finger->activeInHierarchy());
        }
    }
}

TEST_F(HeroUpgradeWindowTest, TheHighestLevelsASaveHoldsFitTheirRowsBesideThePrice)
{
    // Levels of five digits and stats past ten thousand: each number shrinks into its own box, and
    // the boxes keep clear of the price button, at a tall and a wide window.
    for (const auto& [width, height] : {std::pair{450, 800}, {1280, 720}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        for (UpgradeType type : {UpgradeType::Health, UpgradeType::Defence, UpgradeType::Power})
        {
            UpgradeMgr::Instance().GetUpgradeItem(type)->SetLevel(type == UpgradeType::Power ? 99 : 10000);
        }
        OpenHero();
        Seconds(0.1f);
        for (UpgradeType type : {UpgradeType::Health, UpgradeType::Defence, UpgradeType::Power})
        {
            HeroUpgradePanel& row = Row(type);
            // The parent of the price text is measured and not the digits, so the numbers must
            // stay clear of the whole box around the price.
            const layout::ScreenBox price = layout::BoxOf(row.txtMoney->transform()->parent()->gameObject());
            for (Text* text : {row.txtPreValue, row.txtCurValue, row.txtLevel})
            {
                SCOPED_TRACE(text->gameObject()->name + " \"" + text->text() + "\"");
                // The text's laid-out width is compared with its own box, with half a unit allowed
                // for rounding; the overlap check further down ignores up to a pixel.
                const float boxWidth = text->rectTransform()->rect().width;
                EXPECT_LE(text->layout().width, boxWidth + 0.5f) << "runs out of its box";
                const layout::ScreenBox box = layout::BoxOf(text->gameObject());
                EXPECT_FALSE(box.Overlaps(price)) << box.Text() << " meets the price " << price.Text();
            }
        }
        HeroUpgradeWindow::Instance()->btnClose->Press();
        Seconds(0.5f);
    }
}
