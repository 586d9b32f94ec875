// Application: the frame loop over a platform, and the app-wide focus and quit notifications.
#pragma once

#include <cstdint>
#include <functional>

class Platform;

class Application
{
public:
    // Runs frames until `maxFrames` have run (0: no limit), the platform closes or Quit is asked.
    // `beforeFrame` runs ahead of each frame (the script driver); returning false ends the run.
    // While the platform is suspended no frame runs and nothing is drawn: the loop sleeps until the
    // host has an event. `whileSuspended` (the script driver) is called each time round: Busy goes on
    // at once, Idle sleeps, Quit ends the run.
    enum class SuspendedStep
    {
        Busy,
        Idle,
        Quit,
    };
    static int Run(Platform& platform, int64_t maxFrames, const std::function<bool()>& beforeFrame = {},
                   const std::function<SuspendedStep()>& whileSuspended = {});
    // Longest sleep of a suspended loop between two looks at the host.
    static constexpr double suspendedWaitSeconds = 0.5;
    // Ends the run after the current frame; OnApplicationQuit reaches every component once.
    static void Quit();
    static bool IsQuitting() { return quitting; }

    // Focus lost (false) or gained (true): every active component hears OnApplicationFocus.
    static void NotifyFocus(bool focus);
    static bool isFocused() { return focused; }
    // Sends OnApplicationQuit once.
    static void NotifyQuit();

    // Host settings the game asks for at start; the window platform applies them.
    static void SetKeepScreenOn(bool on) { keepScreenOn = on; }
    static bool KeepScreenOn() { return keepScreenOn; }
    static void SetVSyncCount(int count) { vSyncCount = count; }
    static int VSyncCount() { return vSyncCount; }

    static void ResetForTests();

private:
    static inline bool quitting = false;
    static inline bool quitNotified = false;
    static inline bool focused = true;
    static inline bool keepScreenOn = false;
    static inline int vSyncCount = 1;
};
