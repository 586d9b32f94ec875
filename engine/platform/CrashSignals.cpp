#include "engine/platform/CrashSignals.h"

#include <csignal>

namespace
{
std::function<void(int)>& Callback()
{
    static std::function<void(int)> callback;
    return callback;
}

volatile std::sig_atomic_t handling = 0;
bool installed = false;

void OnFatalSignal(int signal)
{
    if (!handling)
    {
        handling = 1;
        if (Callback())
        {
            Callback()(signal);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

void CrashSignals::Install(std::function<void(int)> onCrash)
{
    Callback() = std::move(onCrash);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
    {
        struct sigaction action = {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
    installed = true;
}

bool CrashSignals::Installed() { return installed; }
