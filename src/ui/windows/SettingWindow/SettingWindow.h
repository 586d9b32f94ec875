// SettingWindow: the settings window; one switch, vibration on or off.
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

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnCloseClick();
    // Flips the stored switch and its icon.
    void OnVibrateClick();
    // "vibration_on" or "vibration_off" from the atlas "UI".
    void FreshIcon();
};
