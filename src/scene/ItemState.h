// ItemState: whether a pooled floating text is showing.
#pragma once

#include <cstdint>

enum class ItemState : int32_t
{
    None = 0,
    InUse = 1,
};
