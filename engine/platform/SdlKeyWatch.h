// SdlKeyWatch: passes the window's key presses and releases through InputTap, so recordings hold them.
#pragma once

// Watches SDL's event queue without taking events from it; the platform loop still handles every one.
class SdlKeyWatch
{
public:
    SdlKeyWatch();
    ~SdlKeyWatch();
    SdlKeyWatch(const SdlKeyWatch&) = delete;
    SdlKeyWatch& operator=(const SdlKeyWatch&) = delete;

    // SDL key code of the bug report shortcut.
    static int BugReportKey();
};
