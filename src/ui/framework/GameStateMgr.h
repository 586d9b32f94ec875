// GameStateMgr: switches the game state: closes the open windows, then opens the new state's window.
#pragma once

#include "core/Singleton.h"
#include "ui/framework/GameState.h"

class GameStateMgr : public Singleton<GameStateMgr>
{
public:
    GameState curState = GameState::None;
    GameState preState = GameState::None;

    void Init() {}
    void Clear() {}

    // Closes every open window of groups 0 to 4, then opens the state's window (Loading: the
    // loading curtain; Main: the window made from "ui/Win_MainWindow"). Switching to the current
    // state is logged as a mistake and carried out all the same.
    void SwitchState(GameState state);

private:
    friend class Singleton<GameStateMgr>;
    GameStateMgr() = default;
};
