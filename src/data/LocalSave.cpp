/*
 * Passes typed reads and writes straight to the default PrefStore and adds checks for values that
 * must be sane when loaded. The checked getters read the raw value, test its kind and range, and
 * on failure log the key and return a fallback without writing to the store. Amounts and time
 * stamps are kept as text and parsed by SaveNumber. Action brackets a group of writes between
 * BeginAction and EndAction.
 */
#include "data/LocalSave.h"

#include "data/SaveNumber.h"
#include "engine/prefs/PrefStore.h"

#include <cmath>

namespace
{
// Saved text as the log may show it: short, and without bytes that could garble the line.
std::string Shown(std::string_view text)
{
    constexpr size_t MaxShown = 40;
    std::string out;
    for (size_t i = 0; i < text.size() && i < MaxShown; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Works byte by byte, so a UTF-8 character of three bytes shows as three question marks.
        out += byte < 0x20 || byte >= 0x7F || byte == '"' ? '?' : static_cast<char>(byte);
    }
    return text.size() > MaxShown ? out + "..." : out;
}
} // namespace

int LocalSave::GetInt(std::string_view key, int defaultValue)
{
    return PrefStore::Default().GetInt(key, defaultValue);
}

void LocalSave::SetInt(std::string_view key, int value)
{
    PrefStore::Default().SetInt(key, value);
}

float LocalSave::GetFloat(std::string_view key, float defaultValue)
{
    return PrefStore::Default().GetFloat(key, defaultValue);
}

void LocalSave::SetFloat(std::string_view key, float value)
{
    PrefStore::Default().SetFloat(key, value);
}

std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue)
{
    return PrefStore::Default().GetString(key, defaultValue);
}

void LocalSave::SetString(std::string_view key, std::string_view value)
{
    PrefStore::Default().SetString(key, value);
}

bool LocalSave::GetBool(std::string_view key, bool defaultValue)
{
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void LocalSave::SetBool(std::string_view key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

bool LocalSave::HasKey(std::string_view key)
{
    return PrefStore::Default().HasKey(key);
}

int LocalSave::GetIntInRange(std::string_view key, int defaultValue, int lo, int hi)
{
    if (!HasKey(key))
    {
        return defaultValue;
    }
    // An int reads the same whatever default is asked for; any other kind yields the default.
    const int value = GetInt(key, 0);
    // A stored 7 comes back as 7 both times; a stored text comes back as 0 and then 1, and the
    // difference gives it away.
    if (value != GetInt(key, 1))
    {
        Log::Error(
            fmt::format("LocalSave: \"{}\" does not hold a whole number; using {}", key, defaultValue));
        return defaultValue;
    }
    // Both bounds are accepted. The default is returned unchecked, even when it lies outside
    // lo..hi.
    if (value < lo || value > hi)
    {
        Log::Error(fmt::format("LocalSave: \"{}\" holds {}, outside {}..{}; using {}", key, value, lo, hi,
                               defaultValue));
        return defaultValue;
    }
    return value;
}

double LocalSave::GetAmount(std::string_view key)
{
    const std::string text = GetString(key, "0");
    const std::optional<double> value = SaveNumber::TryParseDouble(text);
    // The finite test has to come before the sign test: NaN does not compare below zero and would
    // slip through it. An absent key reads as "0" and passes without a log line.
    if (!value || !std::isfinite(*value))
    {
        Log::Error(
            fmt::format("LocalSave: \"{}\" holds \"{}\", not a finite amount; using 0", key, Shown(text)));
        return 0.0;
    }
    if (*value < 0.0)
    {
        Log::Warning(
            fmt::format("LocalSave: \"{}\" holds the negative amount {}; loaded as 0", key, Shown(text)));
        return 0.0;
    }
    // A stored "-0" is not below zero and gets this far; adding 0.0 turns it into plain zero and
    // changes no other value.
    return *value + 0.0; // no negative zero
}

int64_t LocalSave::GetTimeStamp(std::string_view key)
{
    const std::string text = GetString(key, "0");
    const std::optional<int64_t> value = SaveNumber::TryParseInt64(text);
    // Both ends are allowed: 0 and 4102444800 pass, while 4102444801 is logged and read as 0.
    if (!value || *value < 0 || *value > LatestTimeStamp)
    {
        Log::Error(fmt::format("LocalSave: \"{}\" holds \"{}\", not a time stamp from 1970 to 2100; using 0",
                               key, Shown(text)));
        return 0;
    }
    return *value;
}

LocalSave::Action::Action()
{
    PrefStore::Default().BeginAction();
}

// The object's lifetime pairs the two calls, so an early return in the caller still ends the
// action.
LocalSave::Action::~Action()
{
    PrefStore::Default().EndAction();
}

void LocalSave::SaveAll()
{
    PrefStore::Default().Save();
}

void LocalSave::DeleteAll()
{
    PrefStore::Default().DeleteAll();
}
