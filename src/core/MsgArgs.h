// MsgArgs: typed readers of a bus message's argument array, logging and defaulting on a wrong kind.
#pragma once

#include "core/TypeName.h"

#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace MsgArgs
{
using Args = std::vector<std::any>;

// The argument at i as a double (a boxed double, float or int), or fallback (logged).
double ReadDouble(const Args& o, std::size_t i, double fallback = 0.0);
// The argument at i as an int, or fallback (logged).
int ReadInt(const Args& o, std::size_t i, int fallback = 0);
// The argument at i as a bool, or fallback (logged).
bool ReadBool(const Args& o, std::size_t i, bool fallback = false);
// A span of time in seconds: any plain number a sender may box, and finite; else fallback (logged).
double ReadSeconds(const Args& o, std::size_t i, double fallback = 0.0);

// Read's log line: the argument at i is missing or not a kind.
void LogNotA(const std::string& kind, std::size_t i);

// The argument at i boxed as exactly a T (an enum, a pointer, a vector), or nothing (logged): for
// values no default can stand in for, where the handler then does nothing.
template <class T> std::optional<T> Read(const Args& o, std::size_t i)
{
    if (const T* value = i < o.size() ? std::any_cast<T>(&o[i]) : nullptr)
    {
        return *value;
    }
    LogNotA(TypeName<T>(), i);
    return std::nullopt;
}
} // namespace MsgArgs
