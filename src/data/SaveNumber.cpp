/*
 * Converts numbers to text and back with to_chars and from_chars, which ignore the locale. Each
 * parse goes through Trimmed and ParseWhole, which accept a text only as a whole; the public
 * methods differ in whether a failure gives a logged fallback or an empty optional.
 */
#include "data/SaveNumber.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <system_error>

namespace
{
// Surrounding blanks and a leading '+' are accepted; from_chars takes neither.
std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
    {
        return {};
    }
    // For " 42" plus a line break, first is 1 and the last non-blank is 2, so the length is 2.
    text = text.substr(first, text.find_last_not_of(Blanks) - first + 1);
    // The sign stays on "+-5" and on a lone "+", so both are rejected later; stripping it would
    // let "+-5" pass as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
    {
        text.remove_prefix(1);
    }
    return text;
}

template <typename T> bool ParseWhole(std::string_view text, T& out)
{
    const std::string_view trimmed = Trimmed(text);
    const char* end = trimmed.data() + trimmed.size();
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<T>)
    {
        result = std::from_chars(trimmed.data(), end, out, std::chars_format::general);
    }
    else
    {
        result = std::from_chars(trimmed.data(), end, out, 10);
    }
    // The end check rejects "12abc", and "1.5" as an integer; ec catches values out of range. For
    // doubles, from_chars also accepts "inf" and "nan", so callers that need a finite value must
    // test for it.
    return !trimmed.empty() && result.ec == std::errc() && result.ptr == end;
}
} // namespace

std::string SaveNumber::FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

double SaveNumber::ParseDouble(std::string_view text, double fallback)
{
    double value = 0;
    if (!ParseWhole(text, value))
    {
        Log::Error(fmt::format("SaveNumber: \"{}\" is not a number; using {}", text, FormatDouble(fallback)));
        return fallback;
    }
    return value;
}

std::optional<double> SaveNumber::TryParseDouble(std::string_view text)
{
    double value = 0;
    return ParseWhole(text, value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int64_t> SaveNumber::TryParseInt64(std::string_view text)
{
    int64_t value = 0;
    return ParseWhole(text, value) ? std::optional<int64_t>(value) : std::nullopt;
}

std::string SaveNumber::FormatInt64(int64_t value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int64_t SaveNumber::ParseInt64(std::string_view text, int64_t fallback)
{
    int64_t value = 0;
    if (!ParseWhole(text, value))
    {
        Log::Error(fmt::format("SaveNumber: \"{}\" is not a whole number; using {}", text, fallback));
        return fallback;
    }
    return value;
}
