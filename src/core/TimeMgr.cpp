#include "core/TimeMgr.h"

int64_t TimeMgr::GetTimeStamp(bool bflag) const
{
    // The system clock counts from the Unix epoch in UTC.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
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
