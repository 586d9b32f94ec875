// FrameBench: per-frame CPU and wall time, heap allocations and draw calls of the running game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class FrameBench
{
public:
    // Skips `warmUp` frames (the board fills up), then measures `frames` frames.
    FrameBench(int64_t warmUp, int64_t frames);

    // Read once per measured frame: living enemies on the board, and the last frame's draw calls.
    void SetProbes(std::function<int()> livingEnemies, std::function<int()> drawCalls);

    // Called ahead of every frame; false once the measured frames are done.
    bool BeforeFrame();
    // Median and 99th percentile of the frame CPU and wall time, allocations per frame, living
    // enemies and draw calls, as one line of text.
    std::string Report() const;

private:
    int64_t warmUp;
    int64_t frames;
    int64_t seen = 0;
    double lastCpu = 0.0;
    double lastWall = 0.0;
    uint64_t lastAllocations = 0;
    std::function<int()> livingEnemies;
    std::function<int()> drawCalls;
    std::vector<double> cpuMicros;
    std::vector<double> wallMicros;
    std::vector<uint64_t> allocationsPerFrame;
    std::vector<int> living;
    std::vector<int> draws;
};
