// UtcClock: the wall clock in UTC, which a script may move on (time away in a scripted run).
#pragma once

#include <chrono>
#include <functional>

// The system clock plus an offset that only the script driver and tests move. A recording watches
// every reading; a replay answers in place of the clock.
class UtcClock
{
public:
    // Now, since 1970-01-01 00:00:00 UTC.
    static std::chrono::nanoseconds SinceEpoch();

    using Source = std::function<std::chrono::nanoseconds()>;
    using Observer = std::function<void(std::chrono::nanoseconds)>;
    // Answers every reading in place of the system clock and the offset (a replay).
    static void SetSource(Source source);
    // Hears every reading as the game gets it (a recording).
    static void SetObserver(Observer observer);
    static void ClearHooks();
    // Moves the clock by `seconds` (backwards when negative).
    static void Shift(double seconds);
    // Back to the system clock.
    static void Reset();

private:
    static inline std::chrono::nanoseconds offset{0};
    static inline Source source;
    static inline Observer observer;
};
