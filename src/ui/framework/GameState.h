// GameState: the state the whole game is in; each state has the one window that represents it.
#pragma once

#include <cstdint>

enum class GameState : int32_t
{
    None = 0,     // before the first switch
    Loading = 1,  // the loading curtain
    Main = 2,     // the main window
    Battle = 3,   // never entered by this game
    GameOver = 4, // never entered by this game
};
