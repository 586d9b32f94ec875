// ZkMsgTipWindow: a short message that closes by itself after 1.5 s, or sooner when tapped.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"

#include <any>
#include <string>
#include <vector>

class Animator;
class Button;
class Text;

class ZkMsgTipWindow : public BaseWindowWrapper<ZkMsgTipWindow>
{
public:
    Text* txtTitle = nullptr;   // "Root/imgBG/txtTitle"
    Animator* m_anim = nullptr; // "Root/imgBG": the pop in and the "Close" shrink
    Button* btnClose = nullptr; // "Root/btnClose"
    // Seconds of game time shown so far.
    float curTime = 0.0f;
    float closeTime = 1.5f;
    // The closing routine (0.5 s for the closing trigger, then the close), while it runs.
    RoutineHandle coDelay;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    // The frame step: counts the time shown and starts the closing once it reaches closeTime.
    void Update() override;

    // A tap starts the closing at the next frame.
    void OnCloseClick();
    // Sets the title ({0}, {1}, ... from objs) and opens the tip.
    void ShowTip(const std::string& titleStr, const std::vector<std::any>& objs = {});
    void ShowNoAdTip();

private:
    Routine Delay();
};
