// WallClock: the UTC clock as the game reads it; recordings log its readings and replays feed them back.
#pragma once

#include <cstdint>
#include <functional>

class WallClock
{
public:
    // Nanoseconds since 1970-01-01 00:00:00 UTC.
    static int64_t NowNanoseconds();
    // The system clock itself, whatever source is installed.
    static int64_t SystemNanoseconds();

    // Replaces the system clock (a recorder wraps it, a replay answers from the recording).
    using Source = std::function<int64_t()>;
    static void SetSource(Source source);
    static void ClearSource();
};
