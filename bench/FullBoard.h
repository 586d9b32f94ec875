// FullBoard: the biggest board of the tables for the model benchmarks to run on.
#pragma once

#include "app/Boot.h"
#include "data/RefFloor.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <memory>

// The last world level with every slot holding a level-9 portal; kept if another suite built it.
inline void EnsureFullBoard()
{
    WorldInfo* world = WorldMgr::Instance().GetCurrentWorldInfo();
    if (world && WorldMgr::Instance().GetFloorUnlockNum() == static_cast<int>(world->floorList.size()))
    {
        return;
    }
    Log::SetConsole(false);
    for (int id = 1; id <= 6; ++id)
    {
        auto row = std::make_unique<RefWorld>();
        row->WorldID = id;
        RefWorld::cacheMap[id] = std::move(row);
    }
    for (int level = 1; level <= 6; ++level)
    {
        auto row = std::make_unique<RefWorldLevel>();
        row->WorldLevel = level;
        row->UpgradeNum = 4 + 2 * level;
        row->Mul = static_cast<float>(1 << (level - 1));
        RefWorldLevel::cacheMap[level] = std::move(row);
    }
    for (int lv = 1; lv <= 9; ++lv)
    {
        auto row = std::make_unique<RefFloor>();
        row->Level = lv;
        row->HP = lv * 10;
        row->ATK = lv;
        RefFloor::cacheMap[lv] = std::move(row);
    }
    UpgradeMgr::Instance().SetWorldLevel(6);
    Boot::Start(BootPart::Model);
    for (const auto& floor : WorldMgr::Instance().GetCurrentWorldInfo()->floorList)
    {
        floor->FloorUnlock(9);
    }
}
