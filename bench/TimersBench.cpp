// Timed boosts on a full board: the model part of one frame (world and timers) and a tap.
#include "engine/core/Time.h"
#include "model/ADTimeMgr.h"
#include "model/ADType.h"
#include "model/CurrencyMgr.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include "FullBoard.h"

#include <benchmark/benchmark.h>

namespace
{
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
