// NativeCalls: calls into platform code by class and method name, and calls back by method name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NativeCalls
{
public:
    using Method = std::function<void(const std::vector<std::string>& args)>;
    using Receiver = std::function<void(const std::string& arg)>;

    // The desktop implementations register themselves under the class and method names the game uses.
    static void Register(std::string_view className, std::string_view method, Method body);
    // Runs the registered method; false (and a logged warning) when nothing is registered.
    static bool CallStatic(std::string_view className, std::string_view method,
                           const std::vector<std::string>& args = {});

    // Game objects that native code may call back register their methods by object and method name.
    static void RegisterReceiver(std::string_view objectName, std::string_view method, Receiver body);
    static void UnregisterReceivers(std::string_view objectName);
    // What native code does to call back; false when nobody listens.
    static bool SendMessage(std::string_view objectName, std::string_view method,
                            const std::string& arg = {});
};
