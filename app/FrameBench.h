// FrameBench: per-frame CPU and wall time, phase times, heap allocations and draw calls of the running game.
#pragma once

#include "engine/core/FrameLoop.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FrameBench
{
public:
    // What the bench reads once per measured frame.
    struct Probes
    {
        std::function<int()> livingEnemies;
        std::function<int()> drawCalls; // the last frame's
        // Counts since the board was built: enemies killed and sent.
        std::function<int64_t()> kills;
        std::function<int64_t()> spawns;
    };

    // Skips `warmUp` frames (the board fills up), then measures `frames` frames.
    FrameBench(int64_t warmUp, int64_t frames);
    ~FrameBench();
    FrameBench(const FrameBench&) = delete;
    FrameBench& operator=(const FrameBench&) = delete;

    void SetProbes(Probes probes);
    // Keeps the call stacks of the measured frames' allocations; Report names the `top` most
    // frequent.
    void TraceAllocations(int top);

    // Called ahead of every frame; false once the measured frames are done.
    bool BeforeFrame();
    // The summary line: median and 99th percentile of the frame CPU and wall time, allocations per
    // frame and per kill, living enemies and draw calls. Ahead of it, the phase times of the median
    // and of the slowest frames, and the traced allocation stacks when asked for.
    std::string Report() const;
    // Every measured frame on a line of its own (CSV with a header): times, counts, the thread's
    // context switches and page faults, and the phases. False when the file cannot be written.
    bool WriteFrames(const std::string& path) const;

private:
    static constexpr size_t phaseCount = static_cast<size_t>(FramePhase::Count);
    using PhaseTimes = std::array<float, phaseCount>; // microseconds per phase

    static void OnPhase(FramePhase phase);
    std::string PhaseReport() const;

    int64_t warmUp;
    int64_t frames;
    int64_t seen = 0;
    double lastCpu = 0.0;
    double lastWall = 0.0;
    uint64_t lastAllocations = 0;
    int64_t lastKills = 0;
    int64_t lastSpawns = 0;
    int traceTop = 0;
    Probes probes;
    // The frame now running: which phase since when, and what each phase took so far.
    FramePhase phase = FramePhase::Count;
    double phaseStart = 0.0;
    PhaseTimes running{};
    std::vector<double> cpuMicros;
    std::vector<double> wallMicros;
    std::vector<uint64_t> allocationsPerFrame;
    std::vector<int> living;
    std::vector<int> draws;
    std::vector<int> killsPerFrame;
    std::vector<int> spawnsPerFrame;
    std::vector<PhaseTimes> phaseTimes;
    // The thread's own counts since it started, read ahead of each frame; per measured frame:
    // switches the scheduler forced, switches the thread asked for (waits), and minor page faults.
    struct ThreadCounts
    {
        int64_t forcedSwitches = 0;
        int64_t waits = 0;
        int64_t minorFaults = 0;
    };
    ThreadCounts lastCounts;
    std::vector<ThreadCounts> countsPerFrame;
};
