/*
 * Switches scenes through the Loading state, either within the call or on a routine. Both ways
 * load the scene first and only then enter the state the caller asked for.
 */
#include "app/LoadSceneMgr.h"

#include "core/CoDelegator.h"
#include "core/Send.h"
#include "ui/framework/GameStateMgr.h"

#include "engine/assets/SceneLoader.h"

#include <any>
#include <vector>

namespace
{
std::string ScenePath(const std::string& sceneName)
{
    return "scenes/" + sceneName;
}
} // namespace

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn)
{
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn)
    {
        LoadSceneSyn(sceneName, nextState);
    }
    else
    {
        CoDelegator::StartRoutine(LoadSceneAsyn(sceneName, nextState));
    }
}

void LoadSceneMgr::LoadSceneSyn(const std::string& sceneName, GameState nextState)
{
    SceneLoader::Load(ScenePath(sceneName));
    GameStateMgr::Instance().SwitchState(nextState);
}

// The name is taken by value because the routine outlives the call that started it.
Routine LoadSceneMgr::LoadSceneAsyn(std::string sceneName, GameState nextState)
{
    float progress = 0.0f;
    // The body runs once: it sends 0, waits a frame, loads, and sets 1, which ends the loop
    // without being sent.
    while (progress < 1.0f)
    {
        Send::SendMsg(SendType::LoadingProgress, std::vector<std::any>{progress});
        co_await NextFrame{};
        SceneLoader::Load(ScenePath(sceneName));
        progress = 1.0f;
    }
    GameStateMgr::Instance().SwitchState(nextState);
}
