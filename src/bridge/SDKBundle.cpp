/*
 * Turns an event into one JSON line, logs it and appends it to the analytics file.
 * TrackCustomEvent converts the arguments one by one through ArgToJson, which tries a fixed list
 * of types with TryWrite and falls back to null. The finished line then goes to AppendLine, where
 * a file error is logged and not passed back to the caller. The argument limit is shared by the
 * whole process and only decides whether a warning is logged.
 */
#include "bridge/SDKBundle.h"

#include "core/TimeMgr.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
int maxEventArgs = SDKBundle::DefaultMaxEventArgs;

// any_cast matches the stored type exactly and converts nothing, so a boxed short or char fails
// every attempt and ends up as null.
template <class T> bool TryWrite(const std::any& arg, nlohmann::ordered_json& out)
{
    if (const T* value = std::any_cast<T>(&arg))
    {
        out = *value;
        return true;
    }
    return false;
}

void AppendLine(const std::string& line)
{
    const std::filesystem::path file = DataPaths::AnalyticsFile();
    // Binary mode keeps the line ending a bare newline on platforms that would otherwise translate
    // it.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out)
    {
        out << line << '\n';
        out.flush();
    }
    // Tested again after the flush, so a failed open and a failed write both reach this one
    // message.
    if (!out)
    {
        Log::Error(fmt::format("SDKBundle: cannot write the analytics file {}", file.string()));
    }
}
} // namespace

void SDKBundle::SetMaxEventArgs(int maxArgs)
{
    // A negative limit becomes 0, which makes any event with arguments warn.
    maxEventArgs = maxArgs < 0 ? 0 : maxArgs;
}

int SDKBundle::MaxEventArgs()
{
    return maxEventArgs;
}

nlohmann::ordered_json SDKBundle::ArgToJson(const std::any& arg, bool* known)
{
    nlohmann::ordered_json out;
    const bool ok = TryWrite<int32_t>(arg, out) || TryWrite<int64_t>(arg, out) ||
                    TryWrite<uint32_t>(arg, out) || TryWrite<uint64_t>(arg, out) ||
                    TryWrite<double>(arg, out) || TryWrite<float>(arg, out) || TryWrite<bool>(arg, out) ||
                    TryWrite<std::string>(arg, out) || TryWrite<const char*>(arg, out) ||
                    TryWrite<std::string_view>(arg, out);
    if (known)
    {
        *known = ok;
    }
    return ok ? out : nlohmann::ordered_json(nullptr);
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, const std::vector<std::any>& args)
{
    // With the default of 8, a ninth argument triggers the warning, yet the loop below still
    // writes all nine.
    if (static_cast<int>(args.size()) > maxEventArgs)
    {
        Log::Warning(fmt::format("More than  {0} events count, please use other methods!", maxEventArgs));
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::any& arg : args)
    {
        bool known = false;
        list.push_back(ArgToJson(arg, &known));
        if (!known)
        {
            Log::Warning(
                fmt::format("SDKBundle: event {} has an argument of an unknown type ({}), written as null",
                            eventName, arg.has_value() ? arg.type().name() : "empty"));
        }
    }
    nlohmann::ordered_json line;
    // ordered_json keeps insertion order, so the keys come out as time, name, args.
    line["time"] = TimeMgr::Instance().GetTimeStamp(true);
    line["name"] = std::string(eventName);
    line["args"] = list;
    // Replacing bad UTF-8 keeps a malformed text from throwing out of the event.
    constexpr auto replace = nlohmann::ordered_json::error_handler_t::replace;
    Log::Info(fmt::format("TrackCustomEvent {} {}", eventName, list.dump(-1, ' ', false, replace)));
    AppendLine(line.dump(-1, ' ', false, replace));
}
