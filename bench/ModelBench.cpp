// Economy model: one frame of the world on a full board, and the price functions on a refresh.
#include "core/Send.h"
#include "engine/core/Time.h"
#include "model/ADTimeMgr.h"
#include "model/ADType.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include "FullBoard.h"

#include <benchmark/benchmark.h>

static void BM_WorldMgrUpdateFullBoard(benchmark::State& state)
{
    EnsureFullBoard();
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
    EnsureFullBoard();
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
    EnsureFullBoard();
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
