// SettingsMgr: the player's settings that outlive a run; so far the vibration switch (desktops have no
// motor, so nothing reads it there).
#pragma once

#include <string_view>

class SettingsMgr
{
public:
    static constexpr std::string_view VIRATE_KEY = "OpenVirate";

    // True when nothing is stored.
    static bool IsVibrate();
    // Saves at once.
    static void SetVibrate(bool value);
};
