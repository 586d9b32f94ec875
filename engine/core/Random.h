// Random: the one seeded random generator of the process (seeded by --seed; tests always seed).
#pragma once

#include <cstdint>

class Random
{
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [lo, hiExclusive); returns lo when the range is empty.
    static int Range(int lo, int hiExclusive);
    // Uniform float in [lo, hi] (both ends included, as game code expects).
    static float Range(float lo, float hi);
    // Uniform float in [0, 1].
    static float value();
};
