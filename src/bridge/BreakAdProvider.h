// BreakAdProvider: the desktop default, a short local sponsor break in place of a network advertisement.
#pragma once

#include "bridge/AdProvider.h"

#include <functional>

class BreakOverlay;

// The break is the "Sponsored break" overlay (SponsorBreakWindow, system layer): rewarded breaks pay
// when their 3 s bar has run and fail when skipped; interstitials run the same bar without a reward.
// Nothing is ready while a break is on screen or when the overlay cannot be made.
class BreakAdProvider : public AdProvider
{
public:
    std::string_view Name() const override { return "break"; }
    bool IsRewardedReady() const override;
    void ShowRewarded(std::string_view placement, const RewardedAdCallbacks& callbacks) override;
    bool IsInterstitialReady() const override;
    bool ShowInterstitial() override;

    // How a break finds its overlay; the composition root sets the sponsor-break window's. Unset,
    // no break is ever ready.
    static void SetOverlay(std::function<BreakOverlay*()> find);
};
