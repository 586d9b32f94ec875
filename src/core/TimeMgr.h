// TimeMgr: time stamps of the UTC clock.
#pragma once

#include "core/Singleton.h"

#include <chrono>
#include <cstdint>

class TimeMgr : public Singleton<TimeMgr>
{
public:
    // Now, since 1970-01-01 00:00:00 UTC: whole seconds when bflag, else milliseconds.
    int64_t GetTimeStamp(bool bflag) const;

    // A span since the epoch to the nearest whole second (bflag) or millisecond, ties to even.
    static int64_t RoundTimeStamp(std::chrono::nanoseconds sinceEpoch, bool bflag);

private:
    friend class Singleton<TimeMgr>;
    TimeMgr() = default;
};
