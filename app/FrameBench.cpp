#include "FrameBench.h"

#include "AllocCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <numeric>

namespace
{
double ThreadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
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
    allocationsPerFrame.reserve(static_cast<size_t>(frames));
}

bool FrameBench::BeforeFrame()
{
    const double cpu = ThreadCpuMicros();
    const uint64_t allocations = AllocCounter::Count();
    // The frame that just ended lies between the previous call and this one.
    if (seen > warmUp)
    {
        cpuMicros.push_back(cpu - lastCpu);
        allocationsPerFrame.push_back(allocations - lastAllocations);
    }
    ++seen;
    lastCpu = ThreadCpuMicros();
    lastAllocations = AllocCounter::Count();
    return static_cast<int64_t>(cpuMicros.size()) < frames;
}

std::string FrameBench::Report() const
{
    const double total = std::accumulate(allocationsPerFrame.begin(), allocationsPerFrame.end(), 0.0);
    const double mean =
        allocationsPerFrame.empty() ? 0.0 : total / static_cast<double>(allocationsPerFrame.size());
    const auto allocating = std::count_if(allocationsPerFrame.begin(), allocationsPerFrame.end(),
                                          [](uint64_t n) { return n > 0; });
    const uint64_t most = allocationsPerFrame.empty()
                              ? 0
                              : *std::max_element(allocationsPerFrame.begin(), allocationsPerFrame.end());
    return fmt::format(
        "frames {}  cpu median {:.1f} us  p99 {:.1f} us  allocations per frame mean {:.1f} median {} "
        "p99 {} max {}  frames allocating {}",
        cpuMicros.size(), Percentile(cpuMicros, 0.5), Percentile(cpuMicros, 0.99), mean,
        Percentile(allocationsPerFrame, 0.5), Percentile(allocationsPerFrame, 0.99), most, allocating);
}
