/*
 * Reads one argument out of a message's boxed array without throwing on a bad index or type. At
 * turns an index past the end into null, so a missing argument and one of the wrong type take the
 * same path: an error in the log and the caller's fallback. ReadDouble and ReadSeconds share
 * AsNumber, while ReadInt and ReadBool accept only their exact type.
 */
#include "core/MsgArgs.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace
{
const std::any* At(const MsgArgs::Args& o, std::size_t i)
{
    return i < o.size() ? &o[i] : nullptr;
}

// The boxed type has to match one of these three exactly, so an int64_t or a bool gives nothing.
std::optional<double> AsNumber(const std::any* value)
{
    if (!value)
    {
        return std::nullopt;
    }
    if (const double* d = std::any_cast<double>(value))
    {
        return *d;
    }
    if (const float* f = std::any_cast<float>(value))
    {
        return *f;
    }
    if (const int32_t* n = std::any_cast<int32_t>(value))
    {
        return *n;
    }
    return std::nullopt;
}

void LogWrongKind(const char* kind, std::size_t i)
{
    Log::Error(fmt::format("MsgArgs: argument {0} is not a {1}; using the default", i, kind));
}
} // namespace

double MsgArgs::ReadDouble(const Args& o, std::size_t i, double fallback)
{
    if (const std::optional<double> value = AsNumber(At(o, i)))
    {
        return *value;
    }
    LogWrongKind("number", i);
    return fallback;
}

int MsgArgs::ReadInt(const Args& o, std::size_t i, int fallback)
{
    const std::any* value = At(o, i);
    // A boxed 3.0 is refused here, not cut down to 3.
    if (const int* n = value ? std::any_cast<int>(value) : nullptr)
    {
        return *n;
    }
    LogWrongKind("whole number", i);
    return fallback;
}

bool MsgArgs::ReadBool(const Args& o, std::size_t i, bool fallback)
{
    const std::any* value = At(o, i);
    if (const bool* b = value ? std::any_cast<bool>(value) : nullptr)
    {
        return *b;
    }
    LogWrongKind("flag", i);
    return fallback;
}

void MsgArgs::LogNotA(const std::string& kind, std::size_t i)
{
    Log::Error(fmt::format("MsgArgs: argument {0} is not a {1}", i, kind));
}

double MsgArgs::ReadSeconds(const Args& o, std::size_t i, double fallback)
{
    // A timer that is not a number would never run out.
    const std::optional<double> value = AsNumber(At(o, i));
    // NaN and infinity take the fallback, though ReadDouble lets them through; zero and negative
    // values pass.
    if (value && std::isfinite(*value))
    {
        return *value;
    }
    LogWrongKind("finite number of seconds", i);
    return fallback;
}
