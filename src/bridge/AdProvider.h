// AdProvider: one source of advertisements behind the bridge (a network, a local break, or none).
#pragma once

#include <functional>
#include <string_view>

// What a provider reports while it shows one rewarded advertisement. Every callback runs on the main
// thread; the bridge ignores anything a provider reports after the show has been settled (earned or
// failed), so a provider that reports twice pays once.
struct RewardedAdCallbacks
{
    std::function<void()> onShown;  // the advertisement is on screen
    std::function<void()> onEarned; // the player watched enough to earn the reward
    std::function<void()> onFailed; // it could not be shown
};

class AdProvider
{
public:
    virtual ~AdProvider() = default;

    // The name the --ads setting selects it by.
    virtual std::string_view Name() const = 0;

    virtual bool IsRewardedReady() const = 0;
    virtual void ShowRewarded(std::string_view placement, const RewardedAdCallbacks& callbacks) = 0;

    virtual bool IsInterstitialReady() const = 0;
    // True when an interstitial was shown.
    virtual bool ShowInterstitial() = 0;
};
