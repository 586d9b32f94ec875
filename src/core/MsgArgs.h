// MsgArgs: typed readers of a bus message's argument array, logging and defaulting on a wrong kind.
#pragma once

#include <any>
#include <cstddef>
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
} // namespace MsgArgs
