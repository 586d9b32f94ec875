// RateWindow: asks whether the player would rate the game; yes opens the platform's rating prompt.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

class Button;

class RateWindow : public BaseWindowWrapper<RateWindow>
{
public:
    Button* btnYes = nullptr; // "imgBG/button/btnYes"
    Button* btnNo = nullptr;  // "imgBG/button/btnNo"

    bool WantsUpdate() const override { return false; }
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnYesClick();
    void OnNoClick();
};
