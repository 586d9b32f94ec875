// SaveNumber: the one text form of doubles and 64-bit integers in the save, the same in every locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Money is saved as text: FormatDouble writes the shortest text that reads back as exactly the same
// double ("0.30000000000000004", "1e+33"), with '.' as the decimal point whatever the locale, and
// ParseDouble reads it back. Malformed text logs an error and yields the caller's fallback.
class SaveNumber
{
public:
    static std::string FormatDouble(double value);
    static double ParseDouble(std::string_view text, double fallback);

    static std::string FormatInt64(int64_t value);
    static int64_t ParseInt64(std::string_view text, int64_t fallback);
    // The same parses without logging, for callers that report the problem themselves.
    static std::optional<double> TryParseDouble(std::string_view text);
    static std::optional<int64_t> TryParseInt64(std::string_view text);
};
