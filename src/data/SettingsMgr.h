// SettingsMgr: the player's settings that outlive a run: the music, effects and vibration switches
// (desktops have no motor, so nothing reads the vibration one there).
#pragma once

#include <string_view>

class SettingsMgr
{
public:
    static constexpr std::string_view VIRATE_KEY = "OpenVirate";
    static constexpr std::string_view MUSIC_KEY = "OpenMusic";
    static constexpr std::string_view SOUND_KEY = "OpenSound";

    // Each is true when nothing is stored; each setter saves at once.
    static bool IsVibrate();
    static void SetVibrate(bool value);
    // The sound switches also apply to what plays from now on.
    static bool IsMusic();
    static void SetMusic(bool value);
    static bool IsSound();
    static void SetSound(bool value);
    // Hands the stored sound switches to the sound player (at start).
    static void ApplySound();
};
