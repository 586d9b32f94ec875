// Game states: the loading curtain's one-second wait, the switch to Main, returns to Loading, errors.
#include "ui/framework/WindowTestSupport.h"

#include "app/Launch.h"
#include "app/PortWiring.h"
#include "core/Send.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

using windowtest::Hooks;
using windowtest::RecordingWindow;
using windowtest::WindowTest;

namespace
{
// Stands in for the main window: the state switch opens whatever "ui/Win_MainWindow" carries.
class TestMainWindow : public RecordingWindow<TestMainWindow>
{
public:
    // Notes whether the curtain already counts as open at the moment this window starts to close.
    // The return to Loading relies on the answer "no" to prove that closing comes first.
    void OnPreClose() override
    {
        Record(std::string("OnPreClose, loading open: ") +
               (WindowMgr::Instance().IsOpen("LoadingWindow") ? "yes" : "no"));
    }
};
// A second window over the main one (a world or offer window).
class TestPopupWindow : public RecordingWindow<TestPopupWindow>
{
public:
    // Gives the same report as the main window, so the order can be checked for each of the two
    // windows.
    void OnPreClose() override
    {
        Record(std::string("OnPreClose, loading open: ") +
               (WindowMgr::Instance().IsOpen("LoadingWindow") ? "yes" : "no"));
    }
};
} // namespace

// The templates written in SetUp name their components by these type strings, so the classes must
// be registered before a window is opened from them.
REGISTER_COMPONENT(TestMainWindow)
REGISTER_COMPONENT(TestPopupWindow)

namespace
{
using Lines = std::vector<std::string>;
constexpr float step = 0.125f; // exact in binary: eight frames are exactly one second

// Puts the state manager back to None, adds an entry component that does not start by itself, and
// writes templates for the two test windows. Tests then decide when the managers count as ready by
// setting launch->isInit.
class GameStateMgrTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The state manager is a singleton that outlives a test. Without the reset here and in
        // TearDown, a state left by one test would make the first switch of the next look like a
        // repeated one.
        states.curState = GameState::None;
        states.preState = GameState::None;
        // The entry component, kept from starting so that the test plays its start-up itself.
        GameObject* start = GameObject::Create("Launch");
        launch = start->AddComponent<Launch>();
        launch->SetEnabled(false);
        // What the start-up wires first: the curtain asks the entry whether it has finished.
        PortWiring::Wire();
        // The closing fade lasts 0.25 s, which is two frames of step; the test of the return to
        // Loading waits exactly that long for it.
        WriteAsset(
            "ui/Win_MainWindow",
            {{"name", "Win_MainWindow"},
             {"layer", 5},
             {"components",
              {{{"type", "TestMainWindow"}},
               {{"type", "WindowInfo"}, {"group", 1}, {"closeAnimType", "Alpha"}, {"animTime", 0.25}}}}});
        // Has its own group and is opened over the main window, so that a state switch finds two
        // windows to close. Its closing animation takes 0.25 s as well.
        WriteAsset("ui/Win_TestPopupWindow", {{"name", "Win_TestPopupWindow"},
                                              {"layer", 5},
                                              {"components",
                                               {{{"type", "TestPopupWindow"}},
                                                {{"type", "WindowInfo"},
                                                 {"windowType", "Modal"},
                                                 {"group", 2},
                                                 {"mask", true},
                                                 {"closeAnimType", "Scale"},
                                                 {"animTime", 0.25}}}}});
    }

    void TearDown() override
    {
        states.curState = GameState::None;
        states.preState = GameState::None;
        WindowTest::TearDown();
    }

    // What Launch's start step does: Loading while the managers are not ready, then ready.
    void StartUp()
    {
        // The switch has to come before isInit is set: the curtain's OnOpen looks at the readiness
        // and marks itself as the start-up's (isStart) only while it is still false.
        states.SwitchState(GameState::Loading);
        launch->isInit = true;
    }

    static bool MainOpen() { return WindowMgr::Instance().IsOpen("MainWindow"); }

    GameStateMgr& states = GameStateMgr::Instance();
    // The curtain's gate: the game stays in Loading until isInit is true, however much time has
    // passed.
    Launch* launch = nullptr;
};
} // namespace

TEST_F(GameStateMgrTest, TheStartUpSwitchOpensTheCurtainAtOnceAndRemembersItWasTheStartUps)
{
    StartUp();
    // No frame has run since StartUp, so all that is checked here happened inside SwitchState
    // itself.
    EXPECT_EQ(states.curState, GameState::Loading);
    EXPECT_EQ(states.preState, GameState::None);
    LoadingWindow* loading = LoadingWindow::Instance();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->hasOpen);
    EXPECT_TRUE(loading->isStart)
        << "the curtain has no open animation: OnOpen ran before the managers were ready";
    EXPECT_EQ(loading->transform()->parent(), Layer("SystemPanel"));
    EXPECT_EQ(WindowMgr::Instance().openList, Lines{"LoadingWindow"});
}

TEST_F(GameStateMgrTest, MainIsEnteredOnTheFirstFrameWithOneSecondOfGameTimeNeverEarlier)
{
    struct Case
    {
        float dt;
        int mainFrame;
    };
    // Main comes on the first frame whose summed time reaches one second, and exactly 1 is enough:
    // 8 x 0.125 and 4 x 0.25 give 1.0, while 0.3 needs a fourth frame (0.9, then 1.2) and 0.4 a
    // third (0.8, then 1.2).
    for (const Case c : {Case{0.125f, 8}, Case{0.25f, 4}, Case{0.3f, 4}, Case{0.4f, 3}})
    {
        SCOPED_TRACE(c.dt);
        // All cases share one fixture, so the window list, the state and the recorded hooks are
        // cleared by hand before each start-up.
        WindowMgr::Instance().Clear();
        states.curState = GameState::None;
        Hooks().clear();
        StartUp();
        for (int frame = 1; frame < c.mainFrame; ++frame)
        {
            Frames(1, c.dt);
            ASSERT_EQ(states.curState, GameState::Loading) << "frame " << frame;
            ASSERT_FALSE(MainOpen()) << "frame " << frame;
        }
        Frames(1, c.dt);
        EXPECT_EQ(states.curState, GameState::Main);
        EXPECT_EQ(states.preState, GameState::Loading);
        EXPECT_TRUE(MainOpen());
        EXPECT_EQ(WindowMgr::Instance().openList, Lines{"MainWindow"});
        EXPECT_FALSE(LoadingWindow::Instance()->hasOpen);
        EXPECT_TRUE(LoadingWindow::Instance()->isComplete);
        const Lines hooks = Hooks();
        EXPECT_NE(std::find(hooks.begin(), hooks.end(), "TestMainWindow.OnOpen"), hooks.end());
        // The curtain keeps stepping through its fade-out without switching again.
        Frames(6, c.dt);
        EXPECT_EQ(states.curState, GameState::Main);
        EXPECT_FALSE(LoadingWindow::Instance()->gameObject()->activeSelf());
        // Both windows are destroyed and one more frame is run, so the next case builds them
        // afresh from their templates.
        Object::Destroy(LoadingWindow::Instance()->gameObject());
        Object::Destroy(WindowMgr::Instance().GetWindow("MainWindow")->gameObject());
        Frames(1, c.dt);
    }
}

TEST_F(GameStateMgrTest, TheCurtainWaitsForTheStartUpToFinish)
{
    states.SwitchState(GameState::Loading);
    Frames(24, step); // 3 s, managers not ready
    EXPECT_EQ(states.curState, GameState::Loading);
    launch->isInit = true;
    // One frame is enough because the second has long passed; only the readiness was holding the
    // switch back.
    Frames(1, step);
    EXPECT_EQ(states.curState, GameState::Main);
}

TEST_F(GameStateMgrTest, TheCurtainDoesNotCountWhileGameTimeStands)
{
    StartUp();
    Time::SetTimeScale(0.0f);
    // Forty frames would be 5 s, but at a time scale of 0 they add nothing to curTime. After the
    // scale is back at 1 the full eight frames are still needed.
    Frames(40, step);
    EXPECT_EQ(states.curState, GameState::Loading);
    EXPECT_EQ(LoadingWindow::Instance()->curTime, 0.0f);
    Time::SetTimeScale(1.0f);
    Frames(8, step);
    EXPECT_EQ(states.curState, GameState::Main);
}

TEST_F(GameStateMgrTest, SwitchingToTheSameStateLogsAndRestartsTheWait)
{
    StartUp();
    Frames(6, step); // 0.75 s
    LogCapture log;
    // The repeated switch is reported as an error but carried out all the same: the previous state
    // becomes Loading too, and the curtain opens again with its time at 0.
    states.SwitchState(GameState::Loading);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The Same State, Please Check Code")) << log.Dump();
    EXPECT_EQ(states.preState, GameState::Loading);
    LoadingWindow* loading = LoadingWindow::Instance();
    EXPECT_TRUE(loading->hasOpen);
    EXPECT_EQ(loading->curTime, 0.0f);
    EXPECT_TRUE(loading->gameObject()->activeSelf());
    // Seven frames are 0.875 s of the new count. Had the earlier 0.75 s been kept, Main would have
    // come on the second of them.
    Frames(7, step);
    EXPECT_EQ(states.curState, GameState::Loading) << "the count started again at 0";
    Frames(1, step);
    EXPECT_EQ(states.curState, GameState::Main);
}

TEST_F(GameStateMgrTest, AReturnToLoadingClosesBothOpenWindowsBeforeTheCurtainOpens)
{
    StartUp();
    Frames(8, step);
    ASSERT_EQ(states.curState, GameState::Main);
    WindowMgr::Instance().OpenWindow("TestPopupWindow");
    // Drops the hooks recorded while the windows opened, leaving only the calls of the closing to
    // compare.
    Hooks().clear();

    states.SwitchState(GameState::Loading); // a change of world
    // Each window drops its message listeners before its OnPreClose, and the main window, opened
    // first, is also closed first.
    EXPECT_EQ(Hooks(), (Lines{"TestMainWindow.ClearMsg", "TestMainWindow.OnPreClose, loading open: no",
                              "TestPopupWindow.ClearMsg", "TestPopupWindow.OnPreClose, loading open: no"}));
    EXPECT_EQ(WindowMgr::Instance().openList, Lines{"LoadingWindow"});
    LoadingWindow* loading = LoadingWindow::Instance();
    EXPECT_TRUE(loading->hasOpen);
    EXPECT_FALSE(loading->isStart) << "the managers were ready: no start-up checks again";
    Frames(2, step);
    // Four calls came at the switch, and each window adds one more once its 0.25 s closing
    // animation is over.
    EXPECT_EQ(Hooks().size(), 6u);
    EXPECT_FALSE(WindowMgr::Instance().GetWindow("MainWindow")->gameObject()->activeSelf());
    EXPECT_FALSE(WindowMgr::Instance().GetWindow("TestPopupWindow")->gameObject()->activeSelf());

    // One second later the main window opens again with its whole opening sequence.
    Hooks().clear();
    // Together with the two frames above this makes eight, one full second since the switch back
    // to Loading.
    Frames(6, step);
    EXPECT_EQ(states.curState, GameState::Main);
    EXPECT_EQ(Hooks(), (Lines{"TestMainWindow.OnPreOpen", "TestMainWindow.InitMsg", "TestMainWindow.Shown",
                              "TestMainWindow.OnOpen"}));
}

TEST_F(GameStateMgrTest, AnUndefinedStateClosesEveryWindowAndOpensNone)
{
    StartUp();
    LogCapture log;
    // No state has the value 9. The switch logs it, yet still stores it as the current state and
    // closes the curtain that StartUp had opened.
    states.SwitchState(static_cast<GameState>(9));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Undefined:9")) << log.Dump();
    EXPECT_EQ(static_cast<int>(states.curState), 9);
    EXPECT_TRUE(WindowMgr::Instance().openList.empty());
}

TEST_F(GameStateMgrTest, StatesWithoutAWindowOnlyCloseTheOpenOnes)
{
    StartUp();
    // Each state differs from the one before it, starting from Loading, so the same-state error
    // cannot appear. The empty log shows that states without a window are accepted silently,
    // unlike an undefined one.
    for (GameState state : {GameState::Battle, GameState::GameOver, GameState::None})
    {
        LogCapture log;
        states.SwitchState(state);
        EXPECT_EQ(states.curState, state);
        EXPECT_TRUE(WindowMgr::Instance().openList.empty());
        EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    }
}

TEST_F(GameStateMgrTest, WithoutALoadingTemplateTheGameStaysInLoading)
{
    // Removed before StartUp, because the template is looked up when the curtain opens.
    RemoveAsset("ui/Win_LoadingWindow");
    LogCapture log;
    StartUp();
    // One missing template is reported at three stages: loading the asset, getting the window, and
    // opening it.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed UIPrb_Local from ui/Win_LoadingWindow")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无法获得窗口LoadingWindow资源！")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "open window fail window is null LoadingWindow")) << log.Dump();
    // Three seconds with the managers ready would be enough to reach Main, but it is the curtain
    // that makes the switch, and none was opened.
    Frames(24, step);
    EXPECT_EQ(states.curState, GameState::Loading);
    EXPECT_TRUE(WindowMgr::Instance().openList.empty());
}

TEST_F(GameStateMgrTest, TheCurtainListensForLoadingProgressOnlyWhileOpen)
{
    // Counts the entries registered for LoadingProgress, taking a missing table entry as zero.
    const auto listeners = []
    {
        auto& table = Send::Instance().broadcastTable;
        auto found = table.find(SendType::LoadingProgress);
        return found == table.end() ? size_t{0} : found->second.size();
    };
    // Other listeners may already be registered, so the test compares against this count instead
    // of assuming zero.
    const size_t before = listeners();
    StartUp();
    EXPECT_EQ(listeners(), before + 1);
    // A progress message alone does not end the loading; the state changes only with the frames
    // run below.
    Send::SendMsg(SendType::LoadingProgress, {0.5f});
    EXPECT_EQ(states.curState, GameState::Loading);
    Frames(8, step);
    EXPECT_EQ(listeners(), before);
}
