// CrashSignals: runs one last callback when the process is about to die of a fatal signal.
#pragma once

#include <functional>

class CrashSignals
{
public:
    // Installs handlers for SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS. The callback runs once,
    // then the signal is raised again with its default action, so the process dies as it would have.
    static void Install(std::function<void(int signal)> onCrash);
    static bool Installed();
};
