#include "bridge/DesktopNatives.h"

#include "core/CrashCallBack.h"
#include "engine/platform/CrashSignals.h"
#include "engine/platform/NativeCalls.h"

#include <string>

void DesktopNatives::Register()
{
    // The crash handler: on a fatal signal the receiver named at Init hears "CarshCallBack" and
    // flushes the save; then the process dies as it would have.
    NativeCalls::Register(CrashCallBack::kNativeClass, "Init", [](const std::vector<std::string>& args) {
        const std::string receiver = args.empty() ? std::string() : args[0];
        CrashSignals::Install([receiver](int) { NativeCalls::SendMessage(receiver, "CarshCallBack"); });
        NativeCalls::SendMessage(receiver, "CarshInitCallBack");
    });
}
