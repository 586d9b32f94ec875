/*
 * Builds one JSON snapshot of the running game. Build writes the frame clock and start-up flag
 * itself, then hands the same object to the model, offline, scene and window writers in turn, and
 * finishes with the interface state, so all sections share one top level and a key used twice
 * keeps the later value.
 */
#include "app/GameDump.h"

#include "app/Launch.h"
#include "engine/core/Time.h"
#include "model/ModelDump.h"
#include "model/OfflineMgr.h"
#include "scene/SceneDump.h"
#include "ui/framework/GameStateMgr.h"
#include "ui/framework/WindowMgr.h"
#include "ui/windows/WindowDump.h"

namespace
{
nlohmann::json StateName(GameState state)
{
    switch (state)
    {
    case GameState::None:
        return "None";
    case GameState::Loading:
        return "Loading";
    case GameState::Main:
        return "Main";
    case GameState::Battle:
        return "Battle";
    case GameState::GameOver:
        return "GameOver";
    }
    // A value outside the named states is dumped as its number, so the dump still shows it.
    return static_cast<int32_t>(state);
}
} // namespace

nlohmann::json GameDump::Build()
{
    nlohmann::json dump;
    dump["frame"] = Time::frameCount();
    dump["time"] = Time::time();
    dump["timeScale"] = Time::timeScale();
    Launch* launch = Scene::Active().FindObjectOfType<Launch>();
    dump["isInit"] = launch && launch->isInit;
    ModelDump::Write(dump);
    OfflineMgr::Instance().WriteDump(dump);
    SceneDump::Write(dump);
    WindowDump::Write(dump);
    dump["gameState"] = StateName(GameStateMgr::Instance().curState);
    dump["openWindows"] = WindowMgr::Instance().openList;
    return dump;
}
