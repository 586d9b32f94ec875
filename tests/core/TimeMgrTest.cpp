#include "core/TimeMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

using namespace std::chrono_literals;

TEST(TimeMgr, RoundsToTheNearestUnitWithTiesToEven)
{
    struct Case
    {
        std::chrono::nanoseconds span;
        bool seconds;
        int64_t expected;
    };
    const Case cases[] = {
        {1'500'000'000ns, true, 2}, {2'500'000'000ns, true, 2},
        {3'500'000'000ns, true, 4}, {2'499'999'999ns, true, 2},
        {2'500'000'001ns, true, 3}, {1'700'000'000'400'000'000ns, true, 1'700'000'000},
        {2'500'000ns, false, 2},    {3'500'000ns, false, 4},
        {3'499'999ns, false, 3},    {1'700'000'000'123'600'000ns, false, 1'700'000'000'124},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TimeMgr::RoundTimeStamp(c.span, c.seconds), c.expected)
            << c.span.count() << " " << c.seconds;
    }
}

TEST(TimeMgr, StampFollowsTheUtcClock)
{
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const int64_t seconds = TimeMgr::Instance().GetTimeStamp(true);
    const int64_t millis = TimeMgr::Instance().GetTimeStamp(false);
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after + 1);
    EXPECT_GE(millis, before * 1000);
    EXPECT_LE(millis, (after + 1) * 1000);
}
