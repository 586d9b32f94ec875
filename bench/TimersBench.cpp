// Timed boosts on a full board: the model part of one frame (world and timers) and a tap.
#include "data/RefFloor.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "model/ADTimeMgr.h"
#include "model/ADType.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The last world level with every slot holding a level-9 portal; kept if another suite built it.
void EnsureFullBoard()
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
    CurrencyMgr::Instance().Init();
    WorldMgr::Instance().Init();
    UpgradeMgr::Instance().Init();
    for (const auto& floor : WorldMgr::Instance().GetCurrentWorldInfo()->floorList)
    {
        floor->FloorUnlock(9);
    }
}

// Every timer running: boost, double income, the skill and the gold enemy.
void StartEverything()
{
    ADTimeMgr& timers = ADTimeMgr::Instance();
    timers.Clear();
    timers.Init();
    timers.OnStartADTime({ADType::Boost});
    timers.OnStartADTime({ADType::DoubleProfit});
    Time::Advance(1.0f / 60.0f);
}
} // namespace

// The model's part of one frame as Launch drives it.
static void BM_ModelFrameFullBoard(benchmark::State& state)
{
    EnsureFullBoard();
    StartEverything();
    for (auto _ : state)
    {
        WorldMgr::Instance().Update();
        ADTimeMgr::Instance().Update();
    }
}
BENCHMARK(BM_ModelFrameFullBoard);

// A tap on the board: the income refresh over every floor, the scene and gravity.
static void BM_ADTimeMgrClickFullBoard(benchmark::State& state)
{
    EnsureFullBoard();
    StartEverything();
    for (auto _ : state)
    {
        ADTimeMgr::Instance().Click();
    }
}
BENCHMARK(BM_ADTimeMgrClickFullBoard);
