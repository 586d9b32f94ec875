// FrameBench: per-frame CPU time and heap allocations of the running game, measured headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameBench
{
public:
    // Skips `warmUp` frames (the board fills up), then measures `frames` frames.
    FrameBench(int64_t warmUp, int64_t frames);

    // Called ahead of every frame; false once the measured frames are done.
    bool BeforeFrame();
    // Median and 99th percentile of the frame CPU time, allocations per frame, as text.
    std::string Report() const;

private:
    int64_t warmUp;
    int64_t frames;
    int64_t seen = 0;
    double lastCpu = 0.0;
    uint64_t lastAllocations = 0;
    std::vector<double> cpuMicros;
    std::vector<uint64_t> allocationsPerFrame;
};
