// UtcClock: the wall clock in UTC, which a script may move on (time away in a scripted run).
#pragma once

#include <chrono>

// The system clock plus an offset that only the script driver and tests move.
class UtcClock
{
public:
    // Now, since 1970-01-01 00:00:00 UTC.
    static std::chrono::nanoseconds SinceEpoch();
    // Moves the clock by `seconds` (backwards when negative).
    static void Shift(double seconds);
    // Back to the system clock.
    static void Reset();

private:
    static inline std::chrono::nanoseconds offset{0};
};
