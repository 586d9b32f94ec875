// AdManager: the advertising side of the bridge: rewarded and interstitial advertisements over one provider.
#pragma once

#include "bridge/AdProvider.h"
#include "core/SceneSingleton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class AdProviderKind
{
    Instant,
    Off,
    Break,
};

// The bridge's settings; main sets them from the command line before the scene starts.
struct AdSettings
{
    AdProviderKind provider = AdProviderKind::Break;
    // Real seconds between two interstitials, counted from the last interstitial or earned reward.
    float interstitialInterval = 60.0f;
    bool adsRemoved = false;
};

class AdManager : public SceneSingleton<AdManager>
{
public:
    static constexpr std::string_view PLAYER_AD_COUNT = "PLAYER_AD_COUNT";
    static constexpr std::string_view PLAYER_INTERSTITIAL_AD_COUNT = "PLAYER_INTERSTITIAL_AD_COUNT";
    static constexpr std::string_view NoAdReadyTip = "No Ad Ready!";
    // Real seconds between the earned reward and the call of doneCallBack.
    static constexpr float DoneDelay = 0.1f;

    // Applies to the live bridge too: its provider is rebuilt on its next use and the interstitial
    // interval starts afresh.
    static void Configure(const AdSettings& settings);
    static const AdSettings& Settings();
    // How the player hears that no ad is loaded; the composition root sets the tip window's.
    static void SetNoAdTip(std::function<void()> showTip);
    // "instant", "off" or "break".
    static std::optional<AdProviderKind> ParseProviderKind(std::string_view name);
    static std::unique_ptr<AdProvider> CreateProvider(AdProviderKind kind);

    bool WantsUpdate() const override { return false; }

    // Shows a rewarded advertisement for `placement`. Earned: doneCallBack once, DoneDelay later, on the
    // main thread. Not shown: failedCallBack if given. None loaded: the "No Ad Ready!" tip, no callback.
    void ShowRewardAD(const std::string& placement, std::function<void()> doneCallBack,
                      std::function<void()> failedCallBack = {});
    // Shows an interstitial when ads are on, one is loaded and the interval has passed; else nothing.
    void ShowInterstitialAD();

    // The provider in use, built from the settings on first use.
    AdProvider& Provider();
    // Puts another provider in place (a network integration, or a test's own).
    void SetProvider(std::unique_ptr<AdProvider> next);

private:
    static void MarkAdFinished();
    static bool IntervalPassed();
    static void Count(std::string_view key);

    std::unique_ptr<AdProvider> provider;
};
