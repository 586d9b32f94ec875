/*
 * Keeps two process-wide tables of callbacks, one for calls from the game into the platform and
 * one for calls back, both keyed by a pair of names. Registering a pair again replaces its earlier
 * callback.
 */
#include "engine/platform/NativeCalls.h"

#include "engine/core/Log.h"

#include <map>

namespace
{
using Key = std::pair<std::string, std::string>;

// The table is built on first use, so a registration made during static initialisation finds it
// ready.
std::map<Key, NativeCalls::Method>& Methods()
{
    static std::map<Key, NativeCalls::Method> methods;
    return methods;
}

std::map<Key, NativeCalls::Receiver>& Receivers()
{
    static std::map<Key, NativeCalls::Receiver> receivers;
    return receivers;
}
} // namespace

void NativeCalls::Register(std::string_view className, std::string_view method, Method body)
{
    Methods()[{std::string(className), std::string(method)}] = std::move(body);
}

bool NativeCalls::CallStatic(std::string_view className, std::string_view method,
                             const std::vector<std::string>& args)
{
    auto it = Methods().find({std::string(className), std::string(method)});
    if (it == Methods().end())
    {
        Log::Warning("Native call not available: " + std::string(className) + "." + std::string(method));
        return false;
    }
    // Runs a copy, so the callback stays alive even if it replaces its own entry while running.
    Method body = it->second;
    body(args);
    return true;
}

void NativeCalls::RegisterReceiver(std::string_view objectName, std::string_view method, Receiver body)
{
    Receivers()[{std::string(objectName), std::string(method)}] = std::move(body);
}

void NativeCalls::UnregisterReceivers(std::string_view objectName)
{
    // Only the object half of the key is compared, so all methods under that name go at once.
    std::erase_if(Receivers(), [&](const auto& entry) { return entry.first.first == objectName; });
}

bool NativeCalls::SendMessage(std::string_view objectName, std::string_view method, const std::string& arg)
{
    auto it = Receivers().find({std::string(objectName), std::string(method)});
    if (it == Receivers().end())
    {
        // Unlike CallStatic, this logs nothing and leaves the answer to the caller.
        return false;
    }
    Receiver body = it->second;
    body(arg);
    return true;
}
