/*
 * Reads the UTC clock and rounds the result in a separate static function, which works on any
 * given span.
 */
#include "core/TimeMgr.h"

#include "engine/core/UtcClock.h"

int64_t TimeMgr::GetTimeStamp(bool bflag) const
{
    return RoundTimeStamp(UtcClock::SinceEpoch(), bflag);
}

int64_t TimeMgr::RoundTimeStamp(std::chrono::nanoseconds sinceEpoch, bool bflag)
{
    // std::chrono::round rounds to nearest with ties to even.
    if (bflag)
    {
        // Because of the tie rule, 1.5 s and 2.5 s both give 2.
        return std::chrono::round<std::chrono::seconds>(sinceEpoch).count();
    }
    return std::chrono::round<std::chrono::milliseconds>(sinceEpoch).count();
}
