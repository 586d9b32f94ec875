/*
 * Measures a running game frame by frame and reports the figures as text or CSV. BeforeFrame,
 * called ahead of each frame, takes the difference between its readings and those kept by the
 * previous call, and appends one entry to each per-frame vector, so one index means the same frame
 * in all of them. Between calls, FrameLoop reports phase changes to OnPhase, which adds up wall
 * time in `running`. Report and WriteFrames only read the vectors. BeforeFrame must run on the
 * thread that runs the frames, because CPU time and switch counts are read for the calling thread.
 */
#include "FrameBench.h"

#include "AllocCounter.h"
#include "AllocStackReport.h"
#include "FrameStatistics.h"

#include <fmt/format.h>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <numeric>
#include <utility>

namespace
{
// Seconds and nanoseconds are joined into microseconds: 2 s and 500 ns give 2000000.5.
double ClockMicros(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// This clock advances only while the calling thread runs, so time spent sleeping or preempted is
// not in it.
double ThreadCpuMicros()
{
    return ClockMicros(CLOCK_THREAD_CPUTIME_ID);
}

// A windowed frame also waits for the GL driver's own threads: wall time tells what a player sees.
double WallMicros()
{
    return ClockMicros(CLOCK_MONOTONIC);
}

using FrameStatistics::Median;
using FrameStatistics::NearestRank;

// Indexed by FramePhase, so the order here must follow the enum; a change there has to be repeated
// here or the reports label the wrong columns.
constexpr std::array<const char*, static_cast<size_t>(FramePhase::Count)> phaseNames = {
    "input",     "physics",   "update", "routines", "tweens", "crowd",
    "animation", "particles", "late",   "destroy",  "render"};

// The bench that times the phases now (one at a time: the frame loop has one observer).
FrameBench* timing = nullptr;

// The slowest frames looked at one by one, and the share of frames counted as slow.
constexpr size_t slowFramesListed = 12;
constexpr double slowShare = 0.01;
// Traced stacks show this many frames above the allocator.
constexpr int traceFramesShown = 48;
} // namespace

// Room for all measured frames is made up front, so the push_backs in BeforeFrame do not
// reallocate and put no stacks of the bench's own into the trace. `frames` must not be negative,
// as it is cast to an unsigned size.
FrameBench::FrameBench(int64_t warmUp, int64_t frames) : warmUp(warmUp), frames(frames)
{
    cpuMicros.reserve(static_cast<size_t>(frames));
    wallMicros.reserve(static_cast<size_t>(frames));
    allocationsPerFrame.reserve(static_cast<size_t>(frames));
    living.reserve(static_cast<size_t>(frames));
    draws.reserve(static_cast<size_t>(frames));
    killsPerFrame.reserve(static_cast<size_t>(frames));
    spawnsPerFrame.reserve(static_cast<size_t>(frames));
    phaseTimes.reserve(static_cast<size_t>(frames));
    countsPerFrame.reserve(static_cast<size_t>(frames));
}

// OnPhase reaches the bench through `timing`, so both the observer and the pointer are cleared
// before the object goes. A bench that is not the one timing leaves them alone.
FrameBench::~FrameBench()
{
    if (timing == this)
    {
        FrameLoop::SetPhaseObserver(nullptr);
        timing = nullptr;
    }
    if (traceTop > 0)
    {
        AllocCounter::StopTracing();
    }
}

// Any probe may be left empty; BeforeFrame then records 0 for it.
void FrameBench::SetProbes(Probes newProbes)
{
    probes = std::move(newProbes);
}

// Takes effect only if called before the warm-up ends, because BeforeFrame starts tracing once, as
// the first measured frame begins. 0 leaves tracing off.
void FrameBench::TraceAllocations(int top)
{
    traceTop = top;
}

// Called with the phase that starts now; the time since the previous call belongs to the phase
// that was running. If physics starts at 100 us and update at 340 us, physics gains 240 us.
// FramePhase::Count stands for no phase, so time spent in it is charged to none.
void FrameBench::OnPhase(FramePhase next)
{
    FrameBench* bench = timing;
    if (!bench)
    {
        return;
    }
    const double now = WallMicros();
    if (bench->phase != FramePhase::Count)
    {
        // Adds instead of assigning, so a phase entered more than once in a frame keeps its whole
        // time.
        bench->running[static_cast<size_t>(bench->phase)] += static_cast<float>(now - bench->phaseStart);
    }
    bench->phase = next;
    bench->phaseStart = now;
}

// With warmUp 2 and frames 3, the first two calls only move the baselines, the third starts the
// timing, and the fourth to sixth each store a frame. The sixth returns false, so warmUp + frames
// frames have run by then.
bool FrameBench::BeforeFrame()
{
    // The clocks and the allocation count are read first, so the probes and the bookkeeping below
    // are not charged to the frame that just ended.
    const double cpu = ThreadCpuMicros();
    const double wall = WallMicros();
    const uint64_t allocations = AllocCounter::Count();
    const int64_t kills = probes.kills ? probes.kills() : 0;
    const int64_t spawns = probes.spawns ? probes.spawns() : 0;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const ThreadCounts counts{usage.ru_nivcsw, usage.ru_nvcsw, usage.ru_minflt};
    // The frame that just ended lies between the previous call and this one.
    if (seen > warmUp)
    {
        cpuMicros.push_back(cpu - lastCpu);
        wallMicros.push_back(wall - lastWall);
        allocationsPerFrame.push_back(allocations - lastAllocations);
        living.push_back(probes.livingEnemies ? probes.livingEnemies() : 0);
        draws.push_back(probes.drawCalls ? probes.drawCalls() : 0);
        // A new board starts its counts again: nothing is counted for that frame.
        killsPerFrame.push_back(static_cast<int>(std::max<int64_t>(kills - lastKills, 0)));
        spawnsPerFrame.push_back(static_cast<int>(std::max<int64_t>(spawns - lastSpawns, 0)));
        phaseTimes.push_back(running);
        countsPerFrame.push_back({counts.forcedSwitches - lastCounts.forcedSwitches,
                                  counts.waits - lastCounts.waits,
                                  counts.minorFaults - lastCounts.minorFaults});
    }
    // Unlike the clocks, the thread counts are not read again at the end of the call, so switches
    // and faults during the bench's own work fall to the next frame.
    lastCounts = counts;
    // Cleared after the copy into phaseTimes, and also during warm-up, so each frame starts from
    // zero.
    running.fill(0.0f);
    if (seen == warmUp)
    {
        // The first measured frame starts now.
        FrameLoop::SetPhaseObserver(&FrameBench::OnPhase);
        timing = this;
        if (traceTop > 0)
        {
            AllocCounter::StartTracing();
        }
    }
    ++seen;
    const bool more = static_cast<int64_t>(cpuMicros.size()) < frames;
    // Tracing ends with the last measured frame, which keeps the allocations made while building
    // the report out of the table.
    if (!more && traceTop > 0)
    {
        AllocCounter::StopTracing();
    }
    lastKills = kills;
    lastSpawns = spawns;
    // Read again at the very end: whatever this call itself spent or allocated lies between two
    // frames and is in neither.
    lastAllocations = AllocCounter::Count();
    lastCpu = ThreadCpuMicros();
    lastWall = WallMicros();
    return more;
}

// Builds a table with a median row and a slowest-frames row, one column per phase plus "other",
// followed by a line for each of the slowest frames. Empty when nothing was measured.
std::string FrameBench::PhaseReport() const
{
    if (phaseTimes.empty())
    {
        return {};
    }
    // Frame indexes sorted by wall time, slowest first. The vectors themselves stay in frame
    // order, so an index from here fits all of them.
    std::vector<size_t> order(wallMicros.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return wallMicros[a] > wallMicros[b]; });
    // One frame in a hundred, but at least one: 3000 frames give 30, and 50 frames give 1 instead
    // of an empty mean.
    const size_t slow =
        std::max<size_t>(1, static_cast<size_t>(slowShare * static_cast<double>(order.size())));
    // Time outside the phases: the platform's frame, the bench itself.
    auto outside = [this](size_t frame)
    {
        const PhaseTimes& times = phaseTimes[frame];
        // The 0.0 start value makes the sum a double. A frame of 16000 us whose phases add up to
        // 15200 us leaves 800 us outside.
        return wallMicros[frame] - std::accumulate(times.begin(), times.end(), 0.0);
    };
    std::string text = fmt::format("{:<22}", "phase times (us)");
    for (const char* name : phaseNames)
    {
        text += fmt::format(" {:>9}", name);
    }
    text += fmt::format(" {:>9}\n{:<22}", "other", "median over frames");
    for (size_t p = 0; p < phaseCount; ++p)
    {
        // Each phase's median is taken over its own column, so the medians in the row can come
        // from different frames and need not add up to the median frame time.
        std::vector<float> values(phaseTimes.size());
        std::transform(phaseTimes.begin(), phaseTimes.end(), values.begin(),
                       [p](const PhaseTimes& times) { return times[p]; });
        text += fmt::format(" {:>9.1f}", Median(values));
    }
    std::vector<double> others(phaseTimes.size());
    for (size_t frame = 0; frame < phaseTimes.size(); ++frame)
    {
        others[frame] = outside(frame);
    }
    text += fmt::format(" {:>9.1f}\n{:<22}", Median(others), fmt::format("mean of slowest {}", slow));
    for (size_t p = 0; p < phaseCount; ++p)
    {
        // Here the same set of slow frames is averaged for every phase, so this row, with "other",
        // adds up to their mean wall time apart from rounding.
        double sum = 0.0;
        for (size_t i = 0; i < slow; ++i)
        {
            sum += phaseTimes[order[i]][p];
        }
        text += fmt::format(" {:>9.1f}", sum / static_cast<double>(slow));
    }
    double otherSum = 0.0;
    for (size_t i = 0; i < slow; ++i)
    {
        otherSum += outside(order[i]);
    }
    text += fmt::format(" {:>9.1f}\n", otherSum / static_cast<double>(slow));
    // The listing has its own limit, independent of `slow`: a run of 3000 frames averages 30 but
    // lists 12.
    for (size_t i = 0; i < std::min(slowFramesListed, order.size()); ++i)
    {
        const size_t frame = order[i];
        const PhaseTimes& times = phaseTimes[frame];
        // A wall time well above the CPU time is a frame the machine took the thread away from.
        text += fmt::format(
            "slow frame {:>5}: wall {:>7.1f} us  cpu {:>7.1f} us  kills {}  spawns {}  allocations {:>4} ",
            frame, wallMicros[frame], cpuMicros[frame], killsPerFrame[frame], spawnsPerFrame[frame],
            allocationsPerFrame[frame]);
        for (size_t p = 0; p < phaseCount; ++p)
        {
            // Names only phases that took at least a tenth of the frame: in a 20000 us frame,
            // those of 2000 us or more.
            if (times[p] >= 0.1f * static_cast<float>(wallMicros[frame]))
            {
                text += fmt::format(" {} {:.0f}", phaseNames[p], times[p]);
            }
        }
        text += "\n";
    }
    return text;
}

// Puts the phase table and, when tracing was asked for, the stacks ahead of the summary line. It
// can be called with no measured frames, since each mean and maximum below has a fallback for
// empty vectors.
std::string FrameBench::Report() const
{
    std::string details = PhaseReport();
    if (traceTop > 0)
    {
        details += AllocStackReport(AllocCounter::TracedStacks(), traceTop, traceFramesShown);
        if (const uint64_t lost = AllocCounter::UntracedAllocations(); lost > 0)
        {
            details += fmt::format("allocation stacks: {} allocations found no room in the table\n", lost);
        }
    }
    const double total = std::accumulate(allocationsPerFrame.begin(), allocationsPerFrame.end(), 0.0);
    const double mean =
        allocationsPerFrame.empty() ? 0.0 : total / static_cast<double>(allocationsPerFrame.size());
    const auto allocating = std::count_if(allocationsPerFrame.begin(), allocationsPerFrame.end(),
                                          [](uint64_t n) { return n > 0; });
    // max_element returns the first of equal maxima, so the frame named in the summary is the
    // earliest one. Its index counts measured frames from 0, as the slow frame lines and the CSV
    // do.
    const auto mostAt = std::max_element(allocationsPerFrame.begin(), allocationsPerFrame.end());
    const uint64_t most = mostAt == allocationsPerFrame.end() ? 0 : *mostAt;
    int64_t kills = 0;
    uint64_t quietAllocations = 0;
    for (size_t frame = 0; frame < allocationsPerFrame.size(); ++frame)
    {
        kills += killsPerFrame[frame];
        // Frames with neither a kill nor a spawn show what the game allocates when nothing enters
        // or dies.
        if (killsPerFrame[frame] == 0 && spawnsPerFrame[frame] == 0)
        {
            quietAllocations += allocationsPerFrame[frame];
        }
    }
    const int64_t spawns = std::accumulate(spawnsPerFrame.begin(), spawnsPerFrame.end(), int64_t{0});
    const double livingMean = living.empty() ? 0.0
                                             : std::accumulate(living.begin(), living.end(), 0.0) /
                                                   static_cast<double>(living.size());
    // Allocations per kill divides the allocations of all measured frames by the kills, quiet
    // frames included: 6000 allocations and 40 kills give 150. The p99 figures are values of real
    // frames; with 3000 frames it is the 2970th in ascending order.
    return details +
           fmt::format(
               "frames {}  cpu median {:.1f} us  p99 {:.1f} us  allocations per frame mean {:.1f} median "
               "{:g} "
               "p99 {} max {} (measured frame {})  frames allocating {}  wall median {:.1f} us  p99 {:.1f} "
               "us  "
               "living enemies mean "
               "{:.1f}  draw calls median {:g} max {}  kills {}  spawns {}  allocations per kill {:.1f}  "
               "allocations in "
               "frames with no kill or spawn {}",
               cpuMicros.size(), Median(cpuMicros), NearestRank(cpuMicros, 0.99), mean,
               Median(allocationsPerFrame), NearestRank(allocationsPerFrame, 0.99), most,
               mostAt - allocationsPerFrame.begin(), allocating, Median(wallMicros),
               NearestRank(wallMicros, 0.99), livingMean, Median(draws),
               draws.empty() ? 0 : *std::max_element(draws.begin(), draws.end()), kills, spawns,
               kills > 0 ? total / static_cast<double>(kills) : 0.0, quietAllocations);
}

// The fixed columns are written in the order of the header text and the phases in the order of
// phaseNames, so a new column has to be added in both the header and the row.
bool FrameBench::WriteFrames(const std::string& path) const
{
    std::ofstream out(path);
    if (!out)
    {
        return false;
    }
    out << "frame,wall_us,cpu_us,kills,spawns,allocations,living,draw_calls,forced_switches,waits,minor_"
           "faults";
    for (const char* name : phaseNames)
    {
        out << ',' << name << "_us";
    }
    out << '\n';
    for (size_t frame = 0; frame < wallMicros.size(); ++frame)
    {
        const ThreadCounts& counts = countsPerFrame[frame];
        out << fmt::format("{},{:.1f},{:.1f},{},{},{},{},{},{},{},{}", frame, wallMicros[frame],
                           cpuMicros[frame], killsPerFrame[frame], spawnsPerFrame[frame],
                           allocationsPerFrame[frame], living[frame], draws[frame], counts.forcedSwitches,
                           counts.waits, counts.minorFaults);
        for (float phaseTime : phaseTimes[frame])
        {
            out << fmt::format(",{:.1f}", phaseTime);
        }
        out << '\n';
    }
    return static_cast<bool>(out);
}
