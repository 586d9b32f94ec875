// InstantAdProvider: advertisements that are always loaded and complete the moment they are shown.
#pragma once

#include "bridge/AdProvider.h"

class InstantAdProvider : public AdProvider
{
public:
    std::string_view Name() const override { return "instant"; }
    bool IsRewardedReady() const override { return true; }
    void ShowRewarded(std::string_view placement, const RewardedAdCallbacks& callbacks) override;
    bool IsInterstitialReady() const override { return true; }
    bool ShowInterstitial() override;
};
