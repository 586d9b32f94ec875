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
    // Bracketed by the same clock the stamp reads: std::time() reads the kernel's coarse clock, which
    // can still show the last second a few milliseconds after the precise clock has passed it.
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto now = [] { return std::chrono::system_clock::now().time_since_epoch(); };
    const int64_t before = duration_cast<milliseconds>(now()).count();
    const int64_t seconds = TimeMgr::Instance().GetTimeStamp(true);
    const int64_t millis = TimeMgr::Instance().GetTimeStamp(false);
    const int64_t after = duration_cast<milliseconds>(now()).count();
    // Both round to the nearest unit: at most half a unit either side of the bracket.
    EXPECT_GE(seconds * 1000, before - 500);
    EXPECT_LE(seconds * 1000, after + 501);
    EXPECT_GE(millis, before - 1);
    EXPECT_LE(millis, after + 1);
}
