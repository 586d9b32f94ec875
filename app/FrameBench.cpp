#include "FrameBench.h"

#include "AllocCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <utility>

namespace
{
double ClockMicros(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double ThreadCpuMicros()
{
    return ClockMicros(CLOCK_THREAD_CPUTIME_ID);
}

// A windowed frame also waits for the GL driver's own threads: wall time tells what a player sees.
double WallMicros()
{
    return ClockMicros(CLOCK_MONOTONIC);
}

template <class T> T Percentile(std::vector<T> values, double p)
{
    if (values.empty())
    {
        return T{};
    }
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[index];
}
} // namespace

FrameBench::FrameBench(int64_t warmUp, int64_t frames) : warmUp(warmUp), frames(frames)
{
    cpuMicros.reserve(static_cast<size_t>(frames));
    wallMicros.reserve(static_cast<size_t>(frames));
    allocationsPerFrame.reserve(static_cast<size_t>(frames));
    living.reserve(static_cast<size_t>(frames));
    draws.reserve(static_cast<size_t>(frames));
}

void FrameBench::SetProbes(std::function<int()> livingEnemiesProbe, std::function<int()> drawCallsProbe)
{
    livingEnemies = std::move(livingEnemiesProbe);
    drawCalls = std::move(drawCallsProbe);
}

bool FrameBench::BeforeFrame()
{
    const double cpu = ThreadCpuMicros();
    const double wall = WallMicros();
    const uint64_t allocations = AllocCounter::Count();
    // The frame that just ended lies between the previous call and this one.
    if (seen > warmUp)
    {
        cpuMicros.push_back(cpu - lastCpu);
        wallMicros.push_back(wall - lastWall);
        allocationsPerFrame.push_back(allocations - lastAllocations);
        living.push_back(livingEnemies ? livingEnemies() : 0);
        draws.push_back(drawCalls ? drawCalls() : 0);
    }
    ++seen;
    lastAllocations = AllocCounter::Count();
    lastCpu = ThreadCpuMicros();
    lastWall = WallMicros();
    return static_cast<int64_t>(cpuMicros.size()) < frames;
}

std::string FrameBench::Report() const
{
    const double total = std::accumulate(allocationsPerFrame.begin(), allocationsPerFrame.end(), 0.0);
    const double mean =
        allocationsPerFrame.empty() ? 0.0 : total / static_cast<double>(allocationsPerFrame.size());
    const auto allocating = std::count_if(allocationsPerFrame.begin(), allocationsPerFrame.end(),
                                          [](uint64_t n) { return n > 0; });
    const auto mostAt = std::max_element(allocationsPerFrame.begin(), allocationsPerFrame.end());
    const uint64_t most = mostAt == allocationsPerFrame.end() ? 0 : *mostAt;
    const double livingMean = living.empty() ? 0.0
                                             : std::accumulate(living.begin(), living.end(), 0.0) /
                                                   static_cast<double>(living.size());
    return fmt::format(
        "frames {}  cpu median {:.1f} us  p99 {:.1f} us  allocations per frame mean {:.1f} median {} "
        "p99 {} max {} (measured frame {})  frames allocating {}  wall median {:.1f} us  p99 {:.1f} us  "
        "living enemies mean "
        "{:.1f}  draw calls median {} max {}",
        cpuMicros.size(), Percentile(cpuMicros, 0.5), Percentile(cpuMicros, 0.99), mean,
        Percentile(allocationsPerFrame, 0.5), Percentile(allocationsPerFrame, 0.99), most,
        mostAt - allocationsPerFrame.begin(), allocating, Percentile(wallMicros, 0.5),
        Percentile(wallMicros, 0.99), livingMean, Percentile(draws, 0.5),
        draws.empty() ? 0 : *std::max_element(draws.begin(), draws.end()));
}
