// SdlKeyWatch: hears the window's key presses the engine does not report, for the host's own shortcuts.
#pragma once

#include <functional>

// Watches SDL's event queue without taking events from it; the platform loop still handles every one.
class SdlKeyWatch
{
public:
    // `onPress` hears the SDL key code of each press (repeats left out).
    explicit SdlKeyWatch(std::function<void(int key)> onPress);
    ~SdlKeyWatch();
    SdlKeyWatch(const SdlKeyWatch&) = delete;
    SdlKeyWatch& operator=(const SdlKeyWatch&) = delete;

    // SDL key code of the bug report shortcut.
    static int BugReportKey();

private:
    static int OnEvent(void* watch, union SDL_Event* event);

    std::function<void(int)> press;
};
