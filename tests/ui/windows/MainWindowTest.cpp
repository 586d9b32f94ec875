// Main window over a real board: the top bar and buttons of a new game, land progress and the map
// button, the guide finger's rules, skill colours, flying coins and the tap effect.
#include "WindowsFixture.h"

#include "core/ToolMgr.h"
#include "data/RefWorldLevel.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "scene/FxCoinProxy.h"
#include "ui/windows/FlyRewardProxy/FlyRewardProxy.h"

namespace
{
// Checks the main window against a live board, from the empty top bar of a new game to taps that
// land on overlapping controls. Tests act through the same routes as the game, by buying on the
// upgrade lines, sending broadcast messages or injecting the mouse, and then read the window's
// controls. The guide finger is state carried from step to step: it keeps its first target until
// it is hidden, so several tests release it before making a request. World, level and screen size
// live in shared managers, and tests that change them set them back to the starting values.
class MainWindowTest : public WindowsFixture
{
};

bool SameColour(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}
} // namespace

TEST_F(MainWindowTest, ANewGameHidesTheTopBarAndTheHeroAndSkillButtons)
{
    MainWindow& main = OpenMain();
    EXPECT_FALSE(main.Ctrl().moneyBG->activeSelf());
    EXPECT_FALSE(main.Ctrl().timeBG->activeSelf());
    EXPECT_FALSE(main.Ctrl().btnSkill->gameObject()->activeSelf());
    EXPECT_FALSE(main.Ctrl().btnUpgrade->gameObject()->activeSelf());
    EXPECT_EQ(main.Ctrl().txtNum->text(), "0/6");
    // With no tile owned, the Land line is the one the guide points at.
    EXPECT_EQ(FingerTarget(), "Land");

    BuyLand();
    EXPECT_TRUE(main.Ctrl().moneyBG->activeSelf()) << "the first tile shows the top bar";
    EXPECT_TRUE(main.Ctrl().timeBG->activeSelf());
    EXPECT_EQ(main.Ctrl().txtNum->text(), "1/6");
    // The bar is the count as a fraction, so one tile of six fills a sixth of it.
    EXPECT_FLOAT_EQ(main.Ctrl().imgFill->fillAmount(), 1.0f / 6.0f);
    Tap(Item(UpgradeType::Machine));
    EXPECT_TRUE(main.Ctrl().btnSkill->gameObject()->activeSelf())
        << "the first portal shows the skill button";
    EXPECT_TRUE(main.Ctrl().btnUpgrade->gameObject()->activeSelf());
}

TEST_F(MainWindowTest, TheLastTileShowsTheMapButtonUnlessTheWorldLevelIsTheLast)
{
    MainWindow& main = OpenMain();
    // Enough gems that no purchase of the six tiles fails for want of money.
    SetGems(1e6);
    for (int i = 0; i < 5; ++i)
    {
        BuyLand();
        EXPECT_FALSE(main.Ctrl().btnMap->gameObject()->activeSelf()) << i + 1 << " tiles";
    }
    // The sixth tile is bought outside the loop because the map button must stay hidden through
    // the first five and appear with this one.
    BuyLand();
    EXPECT_EQ(main.Ctrl().txtNum->text(), "6/6");
    EXPECT_TRUE(main.Ctrl().btnMap->gameObject()->activeSelf());

    UpgradeMgr::Instance().SetWorldLevel(6);
    // The level was written straight to the manager, so the test calls the refresh that decides on
    // the button; all six tiles are still owned, which leaves the level as the only reason to hide
    // it.
    main.FreshLandProgress();
    EXPECT_FALSE(main.Ctrl().btnMap->gameObject()->activeSelf()) << "no level above the last";
    UpgradeMgr::Instance().SetWorldLevel(1);
}

TEST_F(MainWindowTest, TheFirstGuideRequestWinsUntilTheFingerIsHidden)
{
    MainWindow& main = OpenMain();
    SetGems(1e6); // the Income and Land lines take taps
    ASSERT_EQ(FingerTarget(), "Land");
    Transform* machine = Item(UpgradeType::Machine).btnUpgrade->transform();
    Transform* income = Item(UpgradeType::Income).btnUpgrade->transform();
    Transform* land = Item(UpgradeType::Land).btnUpgrade->transform();
    // The finger already sits on Land, so this request must change neither the target nor the type
    // stored with it.
    Send::SendMsg(SendType::FreshFingerPos, {income, UpgradeType::Income, true});
    EXPECT_EQ(FingerTarget(), "Land");
    EXPECT_EQ(main.FingerUpgradeType(), UpgradeType::Land);

    main.HideFinger();
    // Makes sure the Machine button really refuses taps, as the refusal of the finger below rests
    // on it.
    ASSERT_FALSE(Item(UpgradeType::Machine).btnUpgrade->IsInteractable()) << "no tile for a portal yet";
    Send::SendMsg(SendType::FreshFingerPos, {machine, UpgradeType::Machine, true});
    EXPECT_FALSE(main.FingerShown()) << "a control that takes no tap does not take the finger";
    // Two valid requests in a row, Income first: the finger must stay with Income although Land
    // asks later.
    Send::SendMsg(SendType::FreshFingerPos, {income, UpgradeType::Income, true});
    Send::SendMsg(SendType::FreshFingerPos, {land, UpgradeType::Land, true});
    EXPECT_EQ(FingerTarget(), "Income");
    EXPECT_EQ(main.FingerUpgradeType(), UpgradeType::Income);
    EXPECT_EQ(main.Ctrl().Finger->transform()->localPosition(), glm::vec3(0.0f)) << "on the target's pivot";
}

TEST_F(MainWindowTest, TheFingerIsNeverShownOutsideWorldOneOrAboveWorldLevelOne)
{
    struct Case
    {
        int world;
        int level;
        bool shown;
    };
    // Only world 1 at level 1 may show the finger. The second and third cases break one condition
    // each, the last breaks both.
    for (const Case& c : {Case{1, 1, true}, Case{2, 1, false}, Case{1, 2, false}, Case{3, 4, false}})
    {
        MainWindow& main = OpenMain();
        // Opening a new game puts the finger on Land, and leaving it there would hide whether the
        // request below was accepted.
        main.HideFinger();
        WorldMgr::Instance().SetCurrentWorldID(c.world);
        UpgradeMgr::Instance().SetWorldLevel(c.level);
        Send::SendMsg(SendType::FreshFingerPos,
                      {Item(UpgradeType::Land).btnUpgrade->transform(), UpgradeType::Land, true});
        EXPECT_EQ(main.FingerShown(), c.shown) << "world " << c.world << ", level " << c.level;
        // World and level go back before the window closes, so the next round opens on the same
        // new game as this one.
        WorldMgr::Instance().SetCurrentWorldID(1);
        UpgradeMgr::Instance().SetWorldLevel(1);
        WindowMgr::Instance().CloseWindow<MainWindow>();
    }
}

TEST_F(MainWindowTest, ReopeningHidesTheFingerAndAsksEveryGuideAgain)
{
    MainWindow& main = OpenMain();
    BuyLand();
    Tap(Item(UpgradeType::Machine));
    // Five gold covers the first hero step, which costs 1, so both the finger and the badge turn
    // to the hero button.
    SetGold(5);
    EXPECT_EQ(FingerTarget(), "btnUpgrade") << "gold for a first hero step";
    EXPECT_TRUE(main.Ctrl().tip->activeSelf());
    EXPECT_EQ(main.FingerUpgradeType(), UpgradeType::Power);

    WindowMgr::Instance().CloseWindow<MainWindow>();
    main.Ctrl().Finger->SetActive(true); // whatever it was left as
    // The gold is taken away while the window is closed, so the finger and badge can only be right
    // if opening works them out afresh.
    SetGold(0);
    OpenMain();
    EXPECT_FALSE(main.FingerShown()) << "no guide holds: the land is taken, no gold, no gems";
    EXPECT_FALSE(main.Ctrl().tip->activeSelf());
}

TEST_F(MainWindowTest, APopUpHidesTheFingerUntilTheLastPopUpHasGone)
{
    // A new game points at the Land line; every pop-up's mask takes the taps off it. The level-up's
    // own button is grey (nothing earned yet), so it may not take the finger either.
    for (const std::string popUp : {"WorldUpgradeWindow", "SettingWindow", "WorldWindow"})
    {
        SCOPED_TRACE(popUp);
        OpenMain();
        ASSERT_EQ(FingerTarget(), "Land");
        WindowMgr::Instance().OpenWindow(popUp);
        Seconds(0.5f); // the pop-in
        EXPECT_EQ(FingerTarget(), "");
        // The gem sends a new request while the pop-up is open, which checks that requests are
        // refused and not just that the finger was hidden once.
        CurrencyMgr::Instance().AddGem(1.0); // a refresh of the line behind asks for the finger again
        EXPECT_EQ(FingerTarget(), "") << "a control behind a pop-up never takes the finger";

        WindowMgr::Instance().CloseWindow(popUp);
        // No time has passed since the close, so this catches a finger that returns before the
        // fade has ended.
        EXPECT_EQ(FingerTarget(), "") << "the pop-up still fades out over the line";
        Seconds(0.5f);
        EXPECT_EQ(FingerTarget(), "Land") << "the guides ask again once the pop-up has gone";
        // The main window is closed too, so the next pop-up starts from a freshly opened one with
        // the finger on Land.
        WindowMgr::Instance().CloseWindow<MainWindow>();
    }
}

TEST_F(MainWindowTest, TheSkillIsGreyAfterOpeningUntilItIsReady)
{
    MainWindow& main = OpenMain();
    BuyLand();
    // This tap brings the skill button into view with its cooldown already running, hence the grey
    // colours.
    Tap(Item(UpgradeType::Machine));
    EXPECT_TRUE(SameColour(main.Ctrl().imgSkill->color(), main.skillGreyColor));
    EXPECT_TRUE(SameColour(main.Ctrl().imgSkillBG->color(), main.skillBGGreyColor));
    EXPECT_TRUE(SameColour(main.Ctrl().shadowSkill->effectColor(), main.skillShadowGreyColor));
    EXPECT_TRUE(SameColour(main.Ctrl().outSkillBG->effectColor(), main.skillBGShadowGeryColor));
    EXPECT_FALSE(main.Ctrl().btnSkill->enabled()) << "the cooldown has started";

    // The last moments of the cooldown (a minute of fighting could cost the hero his life and
    // restart it).
    ADTimeMgr::Instance().curSkillTime = 0.1f;
    // Longer than the 0.1 seconds left, so the cooldown ends within this wait.
    Seconds(0.2f);
    EXPECT_TRUE(main.Ctrl().btnSkill->enabled());
    EXPECT_TRUE(SameColour(main.Ctrl().imgSkill->color(), main.skillLightColor));
    EXPECT_TRUE(SameColour(main.Ctrl().outSkillBG->effectColor(), main.skillBGShadowLightColor));
    // The bar is empty once the skill is ready, which gives the filling after the press a known
    // start.
    EXPECT_FLOAT_EQ(main.Ctrl().imgProgress->fillAmount(), 0.0f);

    main.Ctrl().btnSkill->Press();
    EXPECT_TRUE(ADTimeMgr::Instance().IsUseSkill);
    EXPECT_FALSE(main.Ctrl().btnSkill->enabled());
    // Half of the bar after 7.5 seconds means an active phase of 15; the tolerance of 0.02 allows
    // 0.3 seconds of drift from frame steps.
    Seconds(7.5f);
    EXPECT_NEAR(main.Ctrl().imgProgress->fillAmount(), 0.5f, 0.02f) << "the active phase fills up";
}

TEST_F(MainWindowTest, FlyingCoinsSpawnOnePerCoinUnderTheNormalCanvas)
{
    MainWindow& main = OpenMain();
    Transform* layer = UIRootTwoD::Instance()->normalCanvas->transform();
    // Counts the active coins directly under the canvas; coins back in the pool may still hang
    // there, so inactive ones are passed over.
    const auto flying = [layer]
    {
        int count = 0;
        for (Transform* child : layer->Children())
        {
            count +=
                child->gameObject()->activeSelf() && child->gameObject()->GetComponent<FxCoinProxy>() ? 1 : 0;
        }
        return count;
    };
    // The last argument is the number of coins, and zero must spawn none.
    Send::SendMsg(SendType::ShowFlyCoin, {CurrencyType::Cash, glm::vec3(0.0f, 0.0f, 100.0f), 0});
    EXPECT_EQ(flying(), 0);
    Send::SendMsg(SendType::ShowFlyCoin, {CurrencyType::Cash, glm::vec3(0.0f, 0.0f, 100.0f), 3});
    EXPECT_EQ(flying(), 3);
    Seconds(5.0f);
    EXPECT_EQ(flying(), 0) << "every coin reached the gold counter and went back to the pool";
    (void)main;
}

TEST_F(MainWindowTest, MessagesWithoutTheirArgumentsAreLoggedAndChangeNothing)
{
    MainWindow& main = OpenMain();
    // The finger's state is remembered and not assumed, because the claim is only that bad
    // messages leave it alone.
    const bool fingerShown = main.Ctrl().Finger->activeSelf();
    struct Case
    {
        SendType type;
        BroadcastCallBack::Args args;
        const char* line;
    };
    // The cases cover an empty list, a list that ends too early and a wrong type. In the second,
    // arguments 0 and 1 are valid, so the error names argument 2; in the third, an int does not
    // pass for a bool.
    const std::vector<Case> cases{
        {SendType::ShowFlyCoin, {}, "MsgArgs: argument 0 is not a CurrencyType"},
        {SendType::ShowFlyCoin, {CurrencyType::Cash, glm::vec3(0.0f)}, "MsgArgs: argument 2 is not a int"},
        {SendType::OnHeroUpgradeOpen, {1}, "MsgArgs: argument 0 is not a bool"},
        {SendType::FreshItemClick, {}, "MsgArgs: argument 0 is not a UpgradeType"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each message, so a line logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        Send::SendMsg(c.type, c.args);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << log.Dump();
        EXPECT_EQ(main.Ctrl().Finger->activeSelf(), fingerShown) << static_cast<int>(c.type);
    }
    Transform* layer = UIRootTwoD::Instance()->normalCanvas->transform();
    for (Transform* child : layer->Children())
    {
        EXPECT_FALSE(child->gameObject()->activeSelf() && child->gameObject()->GetComponent<FxCoinProxy>())
            << "no coin flies without its count";
    }
}

TEST_F(MainWindowTest, ATapPlaysTheTapEffectWhereTheFingerTouched)
{
    MainWindow& main = OpenMain();
    // The middle of a 1080 by 1920 screen, which is the origin of the interface plane.
    main.FreshTailPos({540.0f, 960.0f});
    EXPECT_EQ(main.Ctrl().tapFX->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(main.Ctrl().tapFX->isPlaying());
    // The bottom right corner lies 540 pixels right of the middle and 960 below it. At 375 units
    // for 540 pixels, the 960 become about 666.67, negative because the point is below.
    main.FreshTailPos({1080.0f, 0.0f});
    EXPECT_EQ(main.Ctrl().tapFX->transform()->localPosition(), glm::vec3(375.0f, -666.6666f, 0.0f));
    // At any window shape the effect shows under the pointer.
    for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1024, 1024), glm::ivec2(450, 1050)})
    {
        Screen::SetSize(size.x, size.y);
        // Lets a frame pass, so the interface takes up the new size before the point is converted.
        Seconds(0.02f);
        const glm::vec2 pointer{size.x * 0.8f, size.y * 0.3f};
        main.FreshTailPos(pointer);
        // Converts the effect's position back to pixels, so the check holds for any shape without
        // working out its scale; on 1920 by 1080 the pointer is at 1536, 324.
        const glm::vec2 shown = InterfaceSpace::PlaneToScreen(main.Ctrl().tapFX->transform()->position());
        EXPECT_NEAR(shown.x, pointer.x, 0.5f) << size.x << "x" << size.y;
        EXPECT_NEAR(shown.y, pointer.y, 0.5f) << size.x << "x" << size.y;
    }
    // Back to the size this test began its sums with, since the screen is shared.
    Screen::SetSize(1080, 1920);
}

TEST_F(MainWindowTest, TheCameraLeavesPressesOnTheInterfaceAlone)
{
    MainWindow& main = OpenMain();
    // The frame driver's camera step, which reads the pointer.
    int cameraStep = 0;
    // The address of the local variable serves as the key under which the step is registered; its
    // value is not used.
    FrameLoop::AddStep(FramePhase::Update, &cameraStep, [] { CameraMgr::Instance().Update(); });
    const glm::vec2 onPanel =
        InterfaceSpace::ScreenPointOf(Item(UpgradeType::Land).go).value_or(glm::vec2(0.0f));
    Input::InjectMousePosition(onPanel);
    Seconds(0.02f);
    EXPECT_TRUE(ToolMgr::Instance().IsPointerOverUI());
    EXPECT_TRUE(ToolMgr::Instance().IsPointerOverObject());
    Input::InjectMousePosition({540.0f, 1100.0f}); // the middle of the board
    Seconds(0.02f);
    EXPECT_FALSE(ToolMgr::Instance().IsPointerOverUI());
    EXPECT_FALSE(ToolMgr::Instance().IsPointerOverObject());

    // A tap on the board speeds it up and plays the tap effect; one on the panel does neither.
    Input::InjectMouseButton(0, true);
    // The button is held for a moment and then released without moving, which makes it a tap and
    // not a drag.
    Seconds(0.05f);
    Input::InjectMouseButton(0, false);
    Seconds(0.02f);
    EXPECT_TRUE(ADTimeMgr::Instance().ClickAcc());
    EXPECT_TRUE(main.Ctrl().tapFX->isPlaying());
    // The speed-up must have run out before the panel is tapped, or the last check could not tell
    // an old one from a new one.
    Seconds(1.5f);
    EXPECT_FALSE(ADTimeMgr::Instance().ClickAcc());
    Input::InjectMousePosition(onPanel);
    Seconds(0.02f);
    Input::InjectMouseButton(0, true);
    Seconds(0.05f);
    Input::InjectMouseButton(0, false);
    Seconds(0.02f);
    EXPECT_FALSE(ADTimeMgr::Instance().ClickAcc());
    // The step must go while its key still exists. An ASSERT placed above would return early and
    // leave it registered for later tests.
    FrameLoop::RemoveSteps(&cameraStep);
}

TEST_F(MainWindowTest, TheFlyingRewardDrawsOverTheControlsAndTakesTheTapOverThem)
{
    MainWindow& main = OpenMain();
    BuyLand();
    Tap(Item(UpgradeType::Machine));
    // The hero button has to be on show, otherwise the reward would have no rival for the tap.
    ASSERT_TRUE(Shown(main.Ctrl().btnUpgrade));
    FlyRewardProxy& fly = *main.Ctrl().flyRewardProxy;
    fly.OnShowFlyReward({});
    ASSERT_TRUE(fly.isShow);
    // Parked over a control it passes on its way, where the player taps it.
    for (Component* under : {static_cast<Component*>(main.Ctrl().btnUpgrade),
                             static_cast<Component*>(Item(UpgradeType::Income).btnUpgrade)})
    {
        SCOPED_TRACE(under->gameObject()->name);
        // Both movements are stopped before placing the reward, as a running one would carry it
        // off the control before the tap arrives.
        fly.moveTW.Kill();
        fly.repeTW.Kill();
        fly.Trans->SetPosition(under->transform()->position());
        const glm::vec2 at =
            InterfaceSpace::ScreenPointOf(fly.btnReward->gameObject()).value_or(glm::vec2(-1.0f));
        // The fallback of -1 makes this fail when the reward has no point on the screen to tap.
        ASSERT_GE(at.x, 0.0f);
        // A later sibling is drawn on top, so the reward needs a higher index than the parent that
        // holds the control.
        EXPECT_GT(fly.Trans->GetSiblingIndex(), under->transform()->parent()->GetSiblingIndex());
        Input::InjectMousePosition(at);
        // A frame passes between moving the pointer and pressing, so the press finds the pointer
        // already over the reward.
        Seconds(0.02f);
        Input::InjectMouseButton(0, true);
        Seconds(0.05f);
        Input::InjectMouseButton(0, false);
        Seconds(0.5f);
        EXPECT_TRUE(WindowMgr::Instance().IsOpen("ADWindow")) << "the reward took the tap";
        // The window behind the hero button must stay closed, which shows that the tap did not
        // reach through to the control below.
        EXPECT_FALSE(WindowMgr::Instance().IsOpen("HeroUpgradeWindow"));
        WindowMgr::Instance().CloseWindow("ADWindow");
        Seconds(0.5f);
        // The reward is sent out again after its tap, so the next control is tested with one that
        // is showing.
        fly.OnShowFlyReward({});
    }
}
