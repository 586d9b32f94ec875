/*
 * Draws all numbers from one shared 64-bit Mersenne Twister, so the same seed and the same
 * sequence of calls repeat the same results.
 */
#include "engine/core/Random.h"

#include <random>

namespace
{
std::mt19937_64& Engine()
{
    static std::mt19937_64 engine(20261223u);
    return engine;
}
} // namespace

void Random::InitState(uint64_t seed)
{
    Engine().seed(seed);
}

int Random::Range(int lo, int hiExclusive)
{
    if (hiExclusive <= lo)
    {
        return lo;
    }
    // The distribution includes both bounds, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(lo, hiExclusive - 1);
    return dist(Engine());
}

float Random::Range(float lo, float hi)
{
    if (hi <= lo)
    {
        return lo;
    }
    // 24 bits of mantissa, so that hi itself is reachable.
    const float unit = static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * unit;
}

float Random::value()
{
    return Range(0.0f, 1.0f);
}
