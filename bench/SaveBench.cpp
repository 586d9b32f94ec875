// Cost of the save on a real database file: the durable set every model setter pays, and a read.
#include "data/LocalSave.h"
#include "data/SaveNumber.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The game's store on a fresh file in a temporary folder, with a board's worth of keys already in it.
class TempSave
{
public:
    TempSave()
    {
        std::random_device seed;
        folder = fs::temp_directory_path() /
                 ("riftguard-savebench-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        Log::SetConsole(false);
        PrefStore::Default().Open(folder / "prefs.db");
        for (int world = 1; world <= 6; ++world)
        {
            for (int floor = 1; floor <= 30; ++floor)
            {
                LocalSave::SetInt(
                    "WorldLevel_" + std::to_string(world) + "_Floor" + std::to_string(floor) + "_1", floor);
            }
        }
    }
    ~TempSave()
    {
        PrefStore::Default().Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
        Log::SetConsole(true);
    }

private:
    fs::path folder;
};

// What the gold setter does on every kill: format the balance and write it through.
void BM_SetStringDurable(benchmark::State& state)
{
    TempSave save;
    double gold = 1234567.25;
    for (auto _ : state)
    {
        gold += 17.5;
        LocalSave::SetString("Gold", SaveNumber::FormatDouble(gold));
    }
}
BENCHMARK(BM_SetStringDurable);

// A kill's rewards: gold, gems and the two earning totals written in one action, one commit.
void BM_KillRewardAction(benchmark::State& state)
{
    TempSave save;
    double gold = 1234567.25;
    double gems = 300.0;
    for (auto _ : state)
    {
        gold += 17.5;
        gems += 1.0;
        const LocalSave::Action reward;
        LocalSave::SetString("Gold", SaveNumber::FormatDouble(gold));
        LocalSave::SetString("EarnCoin", SaveNumber::FormatDouble(gold * 2.0));
        LocalSave::SetString("Gem", SaveNumber::FormatDouble(gems));
        LocalSave::SetString("EarnGem", SaveNumber::FormatDouble(gems * 2.0));
    }
}
BENCHMARK(BM_KillRewardAction);

// A set that repeats the stored value does not reach the file.
void BM_SetStringUnchanged(benchmark::State& state)
{
    TempSave save;
    LocalSave::SetString("Gold", "1234567.25");
    for (auto _ : state)
    {
        LocalSave::SetString("Gold", "1234567.25");
    }
}
BENCHMARK(BM_SetStringUnchanged);

void BM_GetString(benchmark::State& state)
{
    TempSave save;
    LocalSave::SetString("Gold", "1234567.25");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LocalSave::GetString("Gold", "0"));
    }
}
BENCHMARK(BM_GetString);
} // namespace
