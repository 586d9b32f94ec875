#include "engine/core/UtcClock.h"

std::chrono::nanoseconds UtcClock::SinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch()) +
           offset;
}

void UtcClock::Shift(double seconds)
{
    offset += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

void UtcClock::Reset()
{
    offset = std::chrono::nanoseconds{0};
}
