// ADType: the rewards a watched advertisement can grant.
#pragma once

#include <cstdint>

enum class ADType : int32_t
{
    FreeCash = 0,
    Boost = 1,
    DoubleProfit = 2,
    Offline = 3,
    ADUnlock = 4,
};
