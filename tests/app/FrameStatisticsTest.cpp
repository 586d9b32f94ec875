#include "app/FrameStatistics.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// 1, 2, ..., n in a shuffled order, so that a figure read without sorting would be wrong.
std::vector<double> Shuffled(int n)
{
    std::vector<double> values(static_cast<size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    for (size_t i = 0; i + 1 < values.size(); i += 2)
    {
        std::swap(values[i], values[values.size() - 1 - i]);
    }
    return values;
}
} // namespace

// The nearest rank of p over n values is the value ranked ceil(p * n): over 1..n that value itself.
TEST(FrameStatisticsTest, NearestRankIsTheValueAtRankCeilingOfPTimesN)
{
    struct Case
    {
        int n;
        double p;
        double expected;
    };
    for (const Case& c : {Case{3000, 0.99, 2970}, Case{6000, 0.99, 5940}, Case{100, 0.99, 99},
                          Case{150, 0.99, 149}, Case{10, 0.99, 10}, Case{1, 0.99, 1}, Case{3000, 0.5, 1500},
                          Case{7, 0.5, 4}, Case{200, 1.0, 200}, Case{200, 0.001, 1}})
    {
        EXPECT_EQ(FrameStatistics::NearestRank(Shuffled(c.n), c.p), c.expected)
            << c.n << " values, p " << c.p;
    }
    EXPECT_EQ(FrameStatistics::NearestRank(std::vector<double>{}, 0.99), 0.0);
}

TEST(FrameStatisticsTest, MedianIsTheMiddleOrTheMeanOfTheTwoMiddles)
{
    EXPECT_EQ(FrameStatistics::Median(Shuffled(7)), 4.0);
    EXPECT_EQ(FrameStatistics::Median(Shuffled(3000)), 1500.5);
    EXPECT_EQ(FrameStatistics::Median(std::vector<int>{9, 1, 4, 4}), 4.0);
    EXPECT_EQ(FrameStatistics::Median(std::vector<int>{}), 0.0);
}
