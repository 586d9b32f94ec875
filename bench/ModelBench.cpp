// Economy model: one frame of the world on a full board, and the price functions on a refresh.
#include "core/Send.h"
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
// The biggest board of the tables: the last world level, every slot holding a level-9 portal.
void BuildFullBoard()
{
    static bool built = false;
    if (built)
    {
        return;
    }
    built = true;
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
} // namespace

static void BM_WorldMgrUpdateFullBoard(benchmark::State& state)
{
    BuildFullBoard();
    Time::Advance(1.0f / 60.0f);
    for (auto _ : state)
    {
        WorldMgr::Instance().Update();
    }
    state.counters["floors"] =
        static_cast<double>(WorldMgr::Instance().GetCurrentWorldInfo()->floorList.size());
}
BENCHMARK(BM_WorldMgrUpdateFullBoard);

// Every line of the current world repriced, as after a purchase or a world change.
static void BM_PriceRefreshAllLines(benchmark::State& state)
{
    BuildFullBoard();
    UpgradeInfo& lines = *UpgradeMgr::Instance().curInfo;
    for (UpgradeType type : UpgradeInfo::LineOrder)
    {
        lines.GetUpgradeItem(type)->SetLevel(static_cast<int>(state.range(0)));
    }
    for (auto _ : state)
    {
        for (UpgradeType type : UpgradeInfo::LineOrder)
        {
            lines.GetUpgradeItem(type)->FreshCost();
        }
        benchmark::DoNotOptimize(lines.GetUpgradeItem(UpgradeType::Merge)->cost);
    }
}
BENCHMARK(BM_PriceRefreshAllLines)->Arg(12)->Arg(200);

static void BM_GetMergeCost(benchmark::State& state)
{
    const int lv = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(UpgradeMgr::GetMergeCost(UpgradeType::Merge, lv));
        benchmark::DoNotOptimize(UpgradeMgr::GetMergeCost(UpgradeType::Machine, lv));
    }
}
BENCHMARK(BM_GetMergeCost)->Arg(13)->Arg(400);

// The game-wide timers of one frame with the speed boost and double income running.
static void BM_ADTimeMgrUpdate(benchmark::State& state)
{
    BuildFullBoard();
    ADTimeMgr& timers = ADTimeMgr::Instance();
    timers.Init();
    Send::SendMsg(SendType::OnStartADTime, {ADType::Boost});
    Send::SendMsg(SendType::OnStartADTime, {ADType::DoubleProfit});
    Time::Advance(1.0f / 60.0f);
    for (auto _ : state)
    {
        timers.Update();
        // Keep both boosts running however long the benchmark runs.
        timers.BoostTime = ADTimeMgr::MAX_BOOST_TIME;
        timers.incomeTime = ADTimeMgr::MAX_DOUBLEINCOME_TIME;
    }
    timers.Clear();
}
BENCHMARK(BM_ADTimeMgrUpdate);
