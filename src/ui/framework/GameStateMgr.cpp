/*
 * Carries out a change of game state: it records the new state, closes the windows of every state
 * group and then opens the window that stands for the state, if it has one.
 */
#include "ui/framework/GameStateMgr.h"

#include "ui/framework/WindowMgr.h"
#include "ui/windows/LoadingWindow/LoadingWindow.h"

#include "engine/core/Log.h"

#include <string>

namespace
{
// One group for each name of GameState.
constexpr int stateGroupCount = 5;
// The main window's class; its template "ui/Win_MainWindow" carries it.
const std::string mainWindowName = "MainWindow";
} // namespace

void GameStateMgr::SwitchState(GameState state)
{
    if (state == curState)
    {
        Log::Error("The Same State, Please Check Code");
    }
    // Recorded before any window closes or opens, so their hooks already read the new state. After
    // a repeated switch both fields are equal.
    preState = curState;
    curState = state;
    // Closing must come first: the new window may belong to one of these groups and would be
    // closed again.
    for (int group = 0; group < stateGroupCount; ++group)
    {
        WindowMgr::Instance().CloseGroupWindow(group);
    }
    switch (state)
    {
    case GameState::None:
        break;
    case GameState::Loading:
        WindowMgr::Instance().OpenWindow<LoadingWindow>();
        break;
    case GameState::Main:
        WindowMgr::Instance().OpenWindow(mainWindowName);
        break;
    case GameState::Battle:
    case GameState::GameOver:
        break;
    default:
        Log::Error("Undefined:" + std::to_string(static_cast<int32_t>(state)));
        break;
    }
}
