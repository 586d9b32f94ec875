// FrameStatistics: the median and the nearest-rank percentiles of measured frame figures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace FrameStatistics
{
// The smallest value that at least a share `p` (0..1] of the values do not exceed: the value of
// rank ceil(p * n) in ascending order, as the peer's bench reports its p99. 0 for no values.
template <class T> T NearestRank(std::vector<T> values, double p)
{
    if (values.empty())
    {
        return T{};
    }
    const double n = static_cast<double>(values.size());
    // p * n lands a hair above a whole rank in binary (0.99 * 3000): that rank is still meant.
    const double rank = std::ceil(p * n - 1e-9);
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, n)) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// The middle value, or the mean of the two middle values of an even count. 0 for no values.
template <class T> double Median(std::vector<T> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    const size_t upper = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(upper), values.end());
    const double high = static_cast<double>(values[upper]);
    if (values.size() % 2 == 1)
    {
        return high;
    }
    const double low = static_cast<double>(
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(upper)));
    return (low + high) / 2.0;
}
} // namespace FrameStatistics
