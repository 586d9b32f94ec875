// Number abbreviation: the cost of the text shown for every amount on screen.
#include "core/ToolMgr.h"
#include "data/D2TableMgr.h"
#include "data/RefUnits.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

static void BM_ACNum(benchmark::State& state)
{
    // The unit map is shared and outlives the call, so repeated calls by the library fill it once.
    if (RefUnits::cacheMap.empty())
    {
        Log::SetConsole(false);
        const D2TableMgr::Table table = D2TableMgr::LoadTableByText(
            "units", "units\nUnitsID\tPart\n0\tK\n1\tM\n2\tB\n3\tT\n4\taa\n", 2, 3);
        D2TableMgr::LoadByTable(RefUnits::cacheMap, table);
        Log::SetConsole(true);
    }
    const double amounts[] = {0.0, 999.6, 1234.0, 123456.0, 999999.0, 1234567.0, 8.75e11};
    ToolMgr& tool = ToolMgr::Instance();
    for (auto _ : state)
    {
        for (double amount : amounts)
        {
            // Keeps the compiler from dropping a result that nobody reads.
            benchmark::DoNotOptimize(tool.ACNum(amount, false, 3));
        }
    }
    // Counts seven items a pass, so the reported rate is per amount and not per loop over the
    // array.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(amounts)));
}
BENCHMARK(BM_ACNum);
