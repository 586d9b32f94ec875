// Message bus: the cost of one send to three member-function listeners.
#include "core/Send.h"

#include <benchmark/benchmark.h>

#include <any>
#include <vector>

namespace
{
struct Counter
{
    double total = 0.0;
    void OnGold(const std::vector<std::any>& objs) { total += std::any_cast<double>(objs[0]); }
};
} // namespace

static void BM_SendToThreeHandlers(benchmark::State& state)
{
    Counter a, b, c;
    constexpr SendType key = SendType::ScoreChange; // a key the game never sends
    for (Counter* counter : {&a, &b, &c})
    {
        Send::RegisterMsg(key, BroadcastCallBack::Of(counter, &Counter::OnGold));
    }
    const std::vector<std::any> args{std::any(12.5)};
    for (auto _ : state)
    {
        Send::SendMsg(key, args);
    }
    benchmark::DoNotOptimize(a.total + b.total + c.total);
    for (Counter* counter : {&a, &b, &c})
    {
        Send::UnregisterMsg(key, BroadcastCallBack::Of(counter, &Counter::OnGold));
    }
}
BENCHMARK(BM_SendToThreeHandlers);
