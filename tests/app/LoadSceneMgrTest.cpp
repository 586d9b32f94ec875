// The scene switcher: the curtain, the new scene in place of the old one, then the next state.
#include "ui/framework/WindowTestSupport.h"

#include "app/LoadSceneMgr.h"
#include "core/CoDelegator.h"
#include "core/Send.h"
#include "ui/framework/GameStateMgr.h"

using windowtest::WindowTest;

namespace
{
// Sets up a scene whose replacement can be seen: OldThing exists only in the running scene,
// NewThing only in the asset "Other". The game state lives in a singleton that outlasts a test, so
// it is set to None before and after each one.
class LoadSceneMgrTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        GameStateMgr::Instance().curState = GameState::None;
        // The routine runner lives on the kept start object, as Launch places it.
        GameObject* start = GameObject::Create("Start");
        start->AddComponent<CoDelegator>();
        start->DontDestroyOnLoad();
        // Unlike the start object it is not marked to be kept, so the switch must remove it.
        GameObject::Create("OldThing");
        WriteAsset("scenes/Other", {{"objects", {{{"name", "NewThing"}}}}});
    }
    void TearDown() override
    {
        // The background test's callback refers to a local vector that is gone by now; a later
        // broadcast must not reach it. This also runs after the test that registers nothing.
        Send::UnregisterMsg(SendType::LoadingProgress, BroadcastCallBack::Of(this, "progress", nullptr));
        GameStateMgr::Instance().curState = GameState::None;
        WindowTest::TearDown();
    }
};
} // namespace

// With true as the last argument the whole switch is done when the call returns, without a frame
// being run. The previous state still shows that it passed through Loading.
TEST_F(LoadSceneMgrTest, AtOnceReplacesTheSceneKeepingTheInterfaceAndSwitchesState)
{
    LoadSceneMgr::Instance().LoadScene("Other", GameState::Battle, true);
    EXPECT_EQ(Scene::Active().FindPath("OldThing"), nullptr);
    EXPECT_NE(Scene::Active().FindPath("NewThing"), nullptr);
    EXPECT_NE(Scene::Active().FindPath("UIRoot/SystemPanel/Win_LoadingWindow"), nullptr);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
}

// With false the call only enters Loading and reports 0; the old scene stands until the next
// frame, which completes the switch.
TEST_F(LoadSceneMgrTest, InTheBackgroundReportsProgressUntilTheSceneIsIn)
{
    std::vector<float> progress;
    Send::RegisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Of(this, "progress",
                                            [&progress](const BroadcastCallBack::Args& objs)
                                            { progress.push_back(std::any_cast<float>(objs.at(0))); }));
    LoadSceneMgr::Instance().LoadScene("Other", GameState::Battle, false);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    // Exactly one report is expected so far. The cast in the callback throws unless the value was
    // sent as a float.
    EXPECT_EQ(progress, std::vector<float>{0.0f});
    EXPECT_NE(Scene::Active().FindPath("OldThing"), nullptr);
    Frames(1);
    EXPECT_EQ(Scene::Active().FindPath("OldThing"), nullptr);
    EXPECT_NE(Scene::Active().FindPath("NewThing"), nullptr);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle);
}
