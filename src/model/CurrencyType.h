// CurrencyType: which balance an amount belongs to, by its fixed numbers.
#pragma once

#include <cstdint>

enum class CurrencyType : int32_t
{
    Cash = 0,    // gold
    Diamond = 1, // declared, never paid
    Gem = 2,
};
