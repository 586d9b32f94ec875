// OpenAnimType: how a window comes on screen and leaves it.
#pragma once

#include <cstdint>

enum class OpenAnimType : int32_t
{
    None = 0,          // shown and hidden at once
    Position = 1,      // slides between defaultPos and openPos
    Scale = 2,         // grows from 0 to 1, shrinks back to 0
    Alpha = 3,         // fades in from 0, out to 0
    ScaleAndAlpha = 4, // both together
    Custom = 5,        // not built: behaves as None and logs an error
};
