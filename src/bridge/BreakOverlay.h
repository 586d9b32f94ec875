// BreakOverlay: the screen a sponsor break runs on; the interface's sponsor-break window is one.
#pragma once

#include "bridge/AdProvider.h"

class BreakOverlay
{
public:
    virtual ~BreakOverlay() = default;

    // A break is on screen.
    virtual bool IsRunning() const = 0;
    // Runs a rewarded break, reporting through the callbacks.
    virtual void ShowRewarded(const RewardedAdCallbacks& callbacks) = 0;
    // Runs a break without a reward.
    virtual void ShowInterstitial() = 0;
};
