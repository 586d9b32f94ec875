// UpgradeState: how the next tap on an upgrade line pays: with the balance, or with a rewarded ad.
#pragma once

#include <cstdint>

enum class UpgradeState : int32_t
{
    Normal = 0,
    AD = 1,
};
