/*
 * Reads the time through one replaceable function, falling back to the system clock while none is
 * set.
 */
#include "engine/core/WallClock.h"

#include <chrono>

namespace
{
WallClock::Source& CurrentSource()
{
    // Constructed on first use, so even a call during static initialization finds it ready.
    static WallClock::Source source;
    return source;
}
} // namespace

int64_t WallClock::NowNanoseconds()
{
    const Source& source = CurrentSource();
    return source ? source() : SystemNanoseconds();
}

int64_t WallClock::SystemNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void WallClock::SetSource(Source source)
{
    CurrentSource() = std::move(source);
}

void WallClock::ClearSource()
{
    CurrentSource() = nullptr;
}
