// OffAdProvider: no advertisement is ever loaded (players and tests that want the game without ads).
#pragma once

#include "bridge/AdProvider.h"

class OffAdProvider : public AdProvider
{
public:
    std::string_view Name() const override { return "off"; }
    bool IsRewardedReady() const override { return false; }
    // Asked anyway, it fails: there is nothing to show.
    void ShowRewarded(std::string_view placement, const RewardedAdCallbacks& callbacks) override;
    bool IsInterstitialReady() const override { return false; }
    bool ShowInterstitial() override { return false; }
};
