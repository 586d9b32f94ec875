/*
 * Takes a snapshot of the current board and both object pools as JSON, without changing the view.
 * Write asks the manager for the view on screen, and BoardJson walks its tiles, floors and
 * enemies. Weakly held scene objects are checked before they are read, and a gone one gives a
 * default value instead of dropping its key.
 */
#include "scene/SceneDump.h"

#include "data/InstantiateMgr.h"
#include "data/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "model/FloorInfo.h"
#include "model/WorldInfo.h"
#include "scene/Enemy.h"
#include "scene/FloorView.h"
#include "scene/HeroView.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <string>

namespace
{
const char* EnemyStateName(EnemyState state)
{
    // With no default label, a compiler can warn when a new state has no name here.
    switch (state)
    {
    case EnemyState::None:
        return "None";
    case EnemyState::Idle:
        return "Idle";
    case EnemyState::MoveForward:
        return "MoveForward";
    case EnemyState::MoveToTarget:
        return "MoveToTarget";
    case EnemyState::Attack:
        return "Attack";
    case EnemyState::Die:
        return "Die";
    }
    return "None";
}

const char* HeroStateName(HeroState state)
{
    switch (state)
    {
    case HeroState::None:
        return "None";
    case HeroState::Idle:
        return "Idle";
    case HeroState::Attack:
        return "Attack";
    case HeroState::Die:
        return "Die";
    case HeroState::Skill:
        return "Skill";
    }
    return "None";
}

// The level in a portal copy's name, "Portal_3(Clone)" -> 3; 0 without a portal.
int PortalLevel(const FloorView& view)
{
    const GameObject* model = view.portalGO.Get();
    if (!model)
    {
        return 0;
    }
    const std::string& name = model->name;
    const size_t start = name.find('_');
    // atoi stops at the first non-digit, so "Portal_12(Clone)" gives 12, and a name without digits
    // after the underscore gives 0.
    return start == std::string::npos ? 0 : std::atoi(name.c_str() + start + 1);
}

nlohmann::json BoardJson(const WorldView& view)
{
    nlohmann::json board;
    const GameObject* root = view.itemGO.Get();
    board["name"] = root ? root->name : std::string();
    board["active"] = root && root->activeSelf();
    board["worldID"] = view.worldInfo ? view.worldInfo->worldID : 0;
    board["unlockLandNum"] = view.GetUnlockLandNum();
    nlohmann::json lands = nlohmann::json::array();
    for (const auto& land : view.Lands())
    {
        const GameObject* button = land->unlock.Get() ? land->unlock->gameObject() : nullptr;
        // A tile is free when it is unlocked and no floor holds it: placing a floor takes it out
        // of standByDic, merging that floor away puts it back.
        lands.push_back({
            {"index", land->index},
            {"unlocked", land->IsUnlock()},
            {"free", view.standByDic.count(land->index) != 0},
            {"button", button && button->activeSelf()},
        });
    }
    board["lands"] = lands;
    nlohmann::json floors = nlohmann::json::array();
    for (const auto& [floorID, floor] : view.floorDic)
    {
        const GameObject* go = floor->go.Get();
        // Merging leaves the view in floorDic, so a merged-away floor is still listed; its land
        // can then name a tile another floor has taken.
        floors.push_back({
            {"id", floorID},
            {"active", go && go->activeSelf()},
            {"land", floor->landView ? floor->landView->index : -1},
            {"portalLevel", PortalLevel(*floor)},
            {"enemies", view.EnemyCount(floor->floorInfo)},
            {"y", floor->Trans ? floor->Trans->localPosition().y : 0.0f},
        });
    }
    board["floorViews"] = floors;
    nlohmann::json enemies = nlohmann::json::array();
    for (const Enemy* enemy : view.enemyList)
    {
        // Gold enemies are listed here but never added to the floor's count above, and that count
        // drops at death while the fallen may still be listed, so the two can differ.
        enemies.push_back({
            {"floor", enemy->Floor() ? enemy->Floor()->FloorID : 0},
            {"type", enemy->Type() == EnemyType::Gold ? "Gold" : "Normal"},
            {"state", EnemyStateName(enemy->State())},
            {"hp", enemy->Hp()},
            {"maxHp", enemy->MaxHp()},
        });
    }
    board["enemies"] = enemies;
    board["heroState"] = HeroStateName(view.GetHeroState());
    return board;
}
} // namespace

void SceneDump::Write(nlohmann::json& dump)
{
    const WorldViewMgr& mgr = WorldViewMgr::Instance();
    dump["board"] = mgr.CurrentView() ? BoardJson(*mgr.CurrentView()) : nlohmann::json(nullptr);
    // Starts as an object so that without pools the dump shows {} rather than null. This is the
    // board pool's tally, not the board written above.
    nlohmann::json board = nlohmann::json::object();
    for (const auto& [name, list] : InstantiateMgr::Instance().ObjectPoolDic)
    {
        board[name] = InstantiateMgr::Instance().ParkedCount(name);
    }
    nlohmann::json interface = nlohmann::json::object();
    for (const auto& [name, list] : ObjectPool::Instance().poolDic)
    {
        interface[name] = ObjectPool::Instance().ParkedCount(name);
    }
    dump["pools"] = {{"board", board}, {"interface", interface}};
}
