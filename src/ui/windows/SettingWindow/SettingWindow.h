// SettingWindow: the settings window; the music, effects and vibration switches.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

class Button;
class Image;

class SettingWindow : public BaseWindowWrapper<SettingWindow>
{
public:
    Button* btnClose = nullptr;   // "Root/BG/btnClose"
    Button* btnVibrate = nullptr; // "Root/BG/btnVibrate"
    Image* imgVibrate = nullptr;  // "Root/BG/btnVibrate/Icon"
    Button* btnMusic = nullptr;   // "Root/BG/btnMusic"
    Image* imgMusic = nullptr;    // "Root/BG/btnMusic/Icon"
    Button* btnSound = nullptr;   // "Root/BG/btnSound"
    Image* imgSound = nullptr;    // "Root/BG/btnSound/Icon"

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnCloseClick();
    // Each flips its stored switch and its icon.
    void OnVibrateClick();
    void OnMusicClick();
    void OnSoundClick();
    // "<switch>_on" or "<switch>_off" from the atlas "UI" for each switch.
    void FreshIcon();
};
