/*
 * Gathers one JSON snapshot: frame and clock values first, then whatever ModelDump and SceneDump
 * write into the same object.
 */
#include "core/GameDump.h"

#include "core/Launch.h"
#include "engine/core/Time.h"
#include "model/ModelDump.h"
#include "scene/SceneDump.h"

nlohmann::json GameDump::Build()
{
    nlohmann::json dump;
    dump["frame"] = Time::frameCount();
    dump["time"] = Time::time();
    dump["timeScale"] = Time::timeScale();
    Launch* launch = Scene::Active().FindObjectOfType<Launch>();
    // Also false when the scene has no Launch.
    dump["isInit"] = launch && launch->isInit;
    ModelDump::Write(dump);
    SceneDump::Write(dump);
    return dump;
}
