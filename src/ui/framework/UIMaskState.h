// UIMaskState: whether a dimming mask is free or behind an open window.
#pragma once

#include <cstdint>

enum class UIMaskState : int32_t
{
    None = 0, // free
    Use = 1,  // in use
};
