// LoadingWindow: the timed curtain of the loading state; switches to the main state by itself.
#pragma once

#include "ui/framework/BaseWindowWrapper.h"

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"

#include <functional>

class LoadingWindow : public BaseWindowWrapper<LoadingWindow>
{
public:
    // Seconds of game time since this opening.
    float curTime = 0.0f;
    // The curtain stays up at least this long.
    float waitTime = 1.0f;
    // This opening has switched to Main (the frame step keeps running during the close animation).
    bool isComplete = false;
    // This opening is the start-up's: the managers were not initialised when it finished opening.
    bool isStart = false;

    void InitCtrl() override {}
    void OnPreOpen() override;
    void OnOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    // The frame step: counts game time, then switches to Main once the start-up has finished.
    void Update() override;

    // Takes the progress (one float) and changes nothing: the curtain shows no progress.
    void OnLoadingProgress(const BroadcastCallBack::Args& objs);

    // Whether the game's start-up has finished; the composition root sets the entry's. Unset, the
    // start-up never finishes and the curtain stays.
    static void SetStartUpDone(std::function<bool()> isDone);

private:
    Subscriptions subscriptions;
};
