/*
 * Takes each reading from the installed source, or else from the system clock plus the offset, and
 * shows it to the observer before returning it. Shifts add up until Reset, which keeps the hooks,
 * just as ClearHooks keeps the offset.
 */
#include "engine/core/UtcClock.h"

std::chrono::nanoseconds UtcClock::SinceEpoch()
{
    const std::chrono::nanoseconds now = source ? source()
                                                : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                      std::chrono::system_clock::now().time_since_epoch()) +
                                                      offset;
    if (observer)
    {
        observer(now);
    }
    return now;
}

void UtcClock::SetSource(Source next)
{
    source = std::move(next);
}

void UtcClock::SetObserver(Observer next)
{
    observer = std::move(next);
}

void UtcClock::ClearHooks()
{
    source = nullptr;
    observer = nullptr;
}

void UtcClock::Shift(double seconds)
{
    offset += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

void UtcClock::Reset()
{
    offset = std::chrono::nanoseconds{0};
}
