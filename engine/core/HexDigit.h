// HexDigit: the value of one hexadecimal digit, shared by every reader of "#rrggbb" colours.
#pragma once

#include <optional>

// 0..15 for 0-9, a-f and A-F; nothing for any other character.
constexpr std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return std::nullopt;
}
