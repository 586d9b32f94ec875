// WindowDump: what the game's windows show, for the driver's dump (the main window, its upgrade
// panel and guide finger, the hero upgrade window and its rows and equipment).
#pragma once

#include <nlohmann/json_fwd.hpp>

class WindowDump
{
public:
    // Adds "mainWindow" and "heroWindow" to the dump; a window never made shows as not created.
    static void Write(nlohmann::json& dump);
};
