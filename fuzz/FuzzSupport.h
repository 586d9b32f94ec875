// FuzzSupport: what every fuzz harness shares: a quiet log and the input as text.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Logging stays on (its formatting is part of what is tested) but off the console.
inline void FuzzQuietLog()
{
    static const bool once = []
    {
        Log::SetConsole(false);
        return true;
    }();
    (void)once;
}

inline std::string_view FuzzText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}
