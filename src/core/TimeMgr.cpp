#include "core/TimeMgr.h"

#include "engine/core/WallClock.h"

int64_t TimeMgr::GetTimeStamp(bool bflag) const
{
    // The wall clock counts from the Unix epoch in UTC (a replay answers with the recorded readings).
    const std::chrono::nanoseconds sinceEpoch{WallClock::NowNanoseconds()};
    return RoundTimeStamp(sinceEpoch, bflag);
}

int64_t TimeMgr::RoundTimeStamp(std::chrono::nanoseconds sinceEpoch, bool bflag)
{
    // std::chrono::round rounds to nearest with ties to even.
    if (bflag)
    {
        return std::chrono::round<std::chrono::seconds>(sinceEpoch).count();
    }
    return std::chrono::round<std::chrono::milliseconds>(sinceEpoch).count();
}
