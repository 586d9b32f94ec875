// LoadSceneMgr: the framework's scene switcher (the game lives in its start scene and never calls it).
#pragma once

#include "core/Singleton.h"
#include "ui/framework/GameState.h"

#include "engine/routine/Routine.h"

#include <string>

class LoadSceneMgr : public Singleton<LoadSceneMgr>
{
public:
    void Init() {}
    void Clear() {}

    // Switches to Loading, then loads "scenes/<sceneName>" at once (syn) or on a routine.
    void LoadScene(const std::string& sceneName, GameState nextState, bool syn);
    // Replaces the scene's objects (the ones kept across loads stay), then switches to nextState.
    void LoadSceneSyn(const std::string& sceneName, GameState nextState);
    // Sends LoadingProgress each frame until the scene is in, then switches to nextState. Scene
    // files load in one step, so the progress goes from 0 straight to done on the next frame.
    Routine LoadSceneAsyn(std::string sceneName, GameState nextState);

private:
    friend class Singleton<LoadSceneMgr>;
    LoadSceneMgr() = default;
};
