// SDKBundle: the analytics side of the bridge: named events with their arguments, one JSON line each.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <any>
#include <string_view>
#include <vector>

// Every event is appended to <data dir>/analytics.jsonl as {"time":<UTC seconds>,"name":...,"args":[...]}
// and logged. Numbers, booleans and texts are written as themselves; any other argument is written as
// null with a warning, so one odd argument never loses the event.
class SDKBundle
{
public:
    static constexpr int DefaultMaxEventArgs = 8;

    static void TrackCustomEvent(std::string_view eventName, const std::vector<std::any>& args);

    // How many arguments an event may carry before the bridge complains (the event is still recorded).
    static void SetMaxEventArgs(int maxArgs);
    static int MaxEventArgs();

    // The JSON form of one event argument (null when the type is not one the bridge knows).
    static nlohmann::ordered_json ArgToJson(const std::any& arg, bool* known = nullptr);
};
