// Plays a new game at every window shape from tall portrait to wide landscape, clicking with the
// pointer as a player would, and checks over the interface tree that the main window and every pop-up
// lie fully on screen with no control over another, that the board shows and that each pop-up's
// close button can be clicked.
#include "GameFixture.h"
#include "LayoutCheck.h"
#include "WindowShape.h"

#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "ui/windows/ADWindow/ADWindow.h"
#include "ui/windows/NewFoodWindow/NewFoodWindow.h"
#include "ui/windows/RateWindow/RateWindow.h"

#include "engine/camera/Camera.h"

#include <functional>
#include <optional>

namespace
{
class LayoutTest : public GameFixture, public ::testing::WithParamInterface<WindowShape>
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
    }

    static BaseWindow* Window(const std::string& name) { return WindowMgr::Instance().GetWindow(name); }

    // A press and release of the mouse at the middle of what `target` shows; false when that
    // point is off the screen, so the player could not click it.
    static bool Click(GameObject* target)
    {
        const std::optional<glm::vec2> at = target ? InterfaceSpace::ScreenPointOf(target) : std::nullopt;
        if (!at)
        {
            return false;
        }
        Input::InjectMousePosition(*at);
        Input::InjectMouseButton(0, true);
        Frames(1);
        Input::InjectMouseButton(0, false);
        Frames(2);
        return true;
    }
    static bool Click(const std::string& window, const std::string& path)
    {
        return Click(Find(Window(window), path));
    }

    // Land line, then the first tile offered on the board.
    static void BuyLand()
    {
        ASSERT_TRUE(Click("MainWindow", "UpgradePanel/Land"));
        Seconds(2.5f); // the view blends to the land markers
        WorldView* view = WorldViewMgr::Instance().CurrentView();
        ASSERT_NE(view, nullptr);
        for (const auto& land : view->Lands())
        {
            if (!land->IsUnlock() && land->unlock->gameObject()->activeInHierarchy())
            {
                ASSERT_TRUE(Click(land->btnUnlock->gameObject())) << "the land marker is off screen";
                Seconds(2.5f);
                return;
            }
        }
        FAIL() << "no land marker shown";
    }

    // The new portal's window and the rating prompt it leads to: OK, then later.
    static void DismissCelebrations()
    {
        if (IsOpen("NewFoodWindow"))
        {
            Seconds(1.5f); // its OK button comes after half a second
            ASSERT_TRUE(Click("NewFoodWindow", "btnYes"));
            Seconds(2.0f);
        }
        if (IsOpen("RateWindow"))
        {
            ASSERT_TRUE(Click("RateWindow", "imgBG/button/btnNo"));
            Seconds(1.0f);
        }
    }

    static void ExpectLaidOut(const std::string& name, const std::set<std::string>& moving = {})
    {
        BaseWindow* window = Window(name);
        ASSERT_NE(window, nullptr) << name;
        GameObject* root = window->gameObject();
        const std::vector<std::string> off = layout::OffScreen(root, moving);
        EXPECT_TRUE(off.empty()) << name << " off screen:" << layout::Join(off);
        const std::vector<std::string> buttons = layout::OverlappingButtons(root, moving);
        EXPECT_TRUE(buttons.empty()) << name << " buttons overlapping:" << layout::Join(buttons);
    }

    // Land tiles whose middle shows on screen outside every part of the main window.
    static int TilesInView()
    {
        std::vector<layout::ScreenBox> covers;
        for (Transform* child : Window("MainWindow")->transform()->Children())
        {
            layout::ScreenBox box;
            for (Graphic* g : layout::VisibleGraphics(child->gameObject()))
            {
                box.Add(layout::BoxOf(g->gameObject()));
            }
            covers.push_back(box);
        }
        int seen = 0;
        const Camera* camera = Camera::main();
        for (const auto& land : WorldViewMgr::Instance().CurrentView()->Lands())
        {
            const glm::vec3 p = camera->WorldToScreenPoint(land->Trans->position());
            const bool onScreen =
                p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= Screen::width() && p.y <= Screen::height();
            const bool covered = std::any_of(covers.begin(), covers.end(),
                                             [&](const layout::ScreenBox& b) {
                                                 return !b.Empty() && p.x >= b.min.x && p.x <= b.max.x &&
                                                        p.y >= b.min.y && p.y <= b.max.y;
                                             });
            seen += onScreen && !covered ? 1 : 0;
        }
        return seen;
    }
};
} // namespace

TEST_P(LayoutTest, EveryWindowFitsTheScreenWithoutOverlapsAndClosesWithItsOwnButton)
{
    Boot();
    Seconds(1.0f); // the loading curtain fades out
    CurrencyMgr::Instance().AddGem(1e7);
    CurrencyMgr::Instance().AddCash(1e9);
    const int lands = static_cast<int>(WorldViewMgr::Instance().CurrentView()->Lands().size());
    for (int i = 0; i < lands; ++i)
    {
        BuyLand();
    }
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Click("MainWindow", "UpgradePanel/Machine"));
        Seconds(1.0f);
        DismissCelebrations();
    }
    Seconds(1.0f);
    // The whole main window shows: the top bar with the level-up button, both round buttons, the
    // merge line.
    BaseWindow* main = Window("MainWindow");
    for (const char* path : {"MainTop", "MainTop/btnMap", "SkillBG/btnSkill", "UpgradeBG/btnUpgrade",
                             "UpgradePanel/Merge", "MenuButtons/btnWorld", "MenuButtons/btnSetting"})
    {
        EXPECT_TRUE(Shown(main, path)) << path;
    }
    // The flying reward, the tap burst and the guide finger move over everything by design.
    const std::set<std::string> moving{"FlyReward", "TapFX", "Finger"};
    ExpectLaidOut("MainWindow", moving);
    const std::vector<std::string> groups = layout::OverlappingGroups(main->gameObject(), moving);
    EXPECT_TRUE(groups.empty()) << "main window parts overlapping:" << layout::Join(groups);
    EXPECT_GE(TilesInView(), 2) << "the board is hidden";

    struct PopUp
    {
        std::string window;
        std::function<void()> open;
        std::string close;
    };
    const auto click = [](std::string path)
    { return [path] { ASSERT_TRUE(Click("MainWindow", path)) << path; }; };
    const std::vector<PopUp> popUps{
        {"HeroUpgradeWindow", click("UpgradeBG/btnUpgrade"), "MainTop/btnClose"},
        {"WorldWindow", click("MenuButtons/btnWorld"), "Root/outline/btnClose"},
        {"SettingWindow", click("MenuButtons/btnSetting"), "Root/BG/btnClose"},
        {"WorldUpgradeWindow", click("MainTop/btnMap"), "bg/btnClose"},
        {"ADWindow", [] { ADWindow::Instance()->OpenADWindow(ADType::FreeCash); }, "imgBG/btnClose"},
        {"ADWindow", [] { ADWindow::Instance()->OpenADWindow(ADType::Boost); }, "imgBG/btnClose"},
        {"ADWindow", [] { ADWindow::Instance()->OpenADWindow(ADType::DoubleProfit); }, "imgBG/btnClose"},
        {"OfflineWindow", [] { OfflineWindow::OpenWindow(7200); }, "Root/BG/btnClose"},
        {"RateWindow", [] { WindowMgr::Instance().OpenWindow<RateWindow>(); }, "imgBG/button/btnNo"},
        {"NewFoodWindow", [] { NewFoodWindow::Instance()->ShowNewFood(4); }, "btnYes"},
        {"ZkMsgTipWindow", [] { ZkMsgTipWindow::Instance()->ShowTip("No Ad Ready!"); }, "Root/btnClose"},
    };
    for (const PopUp& popUp : popUps)
    {
        SCOPED_TRACE(popUp.window);
        popUp.open();
        Seconds(1.0f);
        ASSERT_TRUE(IsOpen(popUp.window));
        ExpectLaidOut(popUp.window);
        ASSERT_TRUE(Click(popUp.window, popUp.close)) << "its close button is off screen";
        Seconds(1.0f);
        EXPECT_FALSE(IsOpen(popUp.window));
        DismissCelebrations();
    }

    // The sponsor break covers everything while it runs.
    AdSettings ads;
    ads.provider = AdProviderKind::Break;
    AdManager::Configure(ads);
    AdManager::Instance()->ShowRewardAD("Boost", [] {});
    Seconds(0.5f);
    ASSERT_TRUE(IsOpen("SponsorBreakWindow"));
    ExpectLaidOut("SponsorBreakWindow");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest,
                         ::testing::Values(WindowShape{450, 800}, WindowShape{1080, 1920},
                                           WindowShape{450, 1050}, WindowShape{768, 1024},
                                           WindowShape{1024, 1024}, WindowShape{1280, 720},
                                           WindowShape{1920, 1080}, WindowShape{2560, 1080},
                                           WindowShape{360, 640}, WindowShape{3840, 2160}),
                         WindowShapeName);
