/*
 * Runs rewarded and interstitial advertisements over one replaceable provider. A rewarded show
 * gets a shared request that accepts one result: earning it counts the show, restarts the
 * interstitial interval and pays after a short delay, while failure only reports back.
 * Interstitials pass the settings, readiness and interval checks before the provider is asked.
 * Settings, tip and last show time live outside the component, so they outlast any one bridge
 * object.
 */
#include "bridge/AdManager.h"

#include "bridge/BreakAdProvider.h"
#include "bridge/InstantAdProvider.h"
#include "bridge/OffAdProvider.h"
#include "bridge/SDKBundle.h"
#include "core/CoDelegator.h"
#include "data/LocalSave.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"

#include <fmt/format.h>

#include <limits>
#include <utility>

REGISTER_COMPONENT(AdManager)

namespace
{
AdSettings settings;
std::function<void()> noAdTip;
// Real time of the last interstitial or earned reward, none yet in this run. Kept outside the component
// so that a scene reload, which brings a new bridge object, does not shorten the interval.
std::optional<float> lastAdTime;

// Settles one rewarded show: whatever the provider reports after the first result is dropped.
struct RewardRequest
{
    std::string prefix;
    std::function<void()> doneCallBack;
    std::function<void()> failedCallBack;
    // Set by the first earned or failed report, and checked by all three callbacks.
    bool settled = false;
};

// The callback is held by value in the routine, since the request it came from may be gone before
// the delay ends.
Routine DelayedDone(std::function<void()> doneCallBack)
{
    // Real time: a paused game (time scale 0) still receives its reward.
    co_await WaitForSecondsRealtime{AdManager::DoneDelay};
    if (doneCallBack)
    {
        doneCallBack();
    }
}
} // namespace

void AdManager::Configure(const AdSettings& next)
{
    settings = next;
    lastAdTime.reset();
    // Without a live bridge there is nothing to reset; a later one builds its provider from the
    // new settings.
    if (AdManager* live = _Instance.Get())
    {
        live->provider.reset();
    }
}

const AdSettings& AdManager::Settings()
{
    return settings;
}

void AdManager::SetNoAdTip(std::function<void()> showTip)
{
    noAdTip = std::move(showTip);
}

std::optional<AdProviderKind> AdManager::ParseProviderKind(std::string_view name)
{
    if (name == "instant")
    {
        return AdProviderKind::Instant;
    }
    if (name == "off")
    {
        return AdProviderKind::Off;
    }
    if (name == "break")
    {
        return AdProviderKind::Break;
    }
    return std::nullopt;
}

std::unique_ptr<AdProvider> AdManager::CreateProvider(AdProviderKind kind)
{
    switch (kind)
    {
    case AdProviderKind::Instant:
        return std::make_unique<InstantAdProvider>();
    case AdProviderKind::Off:
        return std::make_unique<OffAdProvider>();
    case AdProviderKind::Break:
        // Leaves the switch for the final return, so a value outside the enum also gets the break
        // provider.
        break;
    }
    return std::make_unique<BreakAdProvider>();
}

AdProvider& AdManager::Provider()
{
    if (!provider)
    {
        provider = CreateProvider(settings.provider);
        Log::Info(fmt::format("AdManager: advertisements from the {} provider", provider->Name()));
    }
    return *provider;
}

void AdManager::SetProvider(std::unique_ptr<AdProvider> next)
{
    // Passing null makes the next Provider() call build one from the settings again.
    provider = std::move(next);
}

void AdManager::ShowRewardAD(const std::string& placement, std::function<void()> doneCallBack,
                             std::function<void()> failedCallBack)
{
    // For placement "shop" the click event is "ad_shop_Reward_BtnClick"; the later events share
    // the "ad_shop" prefix.
    const std::string prefix = "ad_" + placement;
    SDKBundle::TrackCustomEvent(prefix + "_Reward_BtnClick", {});
    AdProvider& source = Provider();
    if (!source.IsRewardedReady())
    {
        SDKBundle::TrackCustomEvent(prefix + "_Reward_Not_Load", {});
        Log::Info(NoAdReadyTip);
        if (noAdTip)
        {
            noAdTip();
        }
        return;
    }

    // Shared by the three callbacks, so it lives as long as the provider keeps any of them.
    auto request = std::make_shared<RewardRequest>();
    request->prefix = prefix;
    request->doneCallBack = std::move(doneCallBack);
    request->failedCallBack = std::move(failedCallBack);

    RewardedAdCallbacks callbacks;
    callbacks.onShown = [request]
    {
        if (!request->settled)
        {
            SDKBundle::TrackCustomEvent(request->prefix + "_Reward_Showed", {});
        }
    };
    callbacks.onEarned = [request]
    {
        if (request->settled)
        {
            return;
        }
        // Settled before anything else runs, so a second report made from inside these calls is
        // dropped too.
        request->settled = true;
        SDKBundle::TrackCustomEvent(request->prefix + "_Reward_Done", {});
        Count(PLAYER_AD_COUNT);
        // The interval counts from the moment of earning, not from the delayed payment.
        MarkAdFinished();
        CoDelegator::StartRoutine(DelayedDone(std::move(request->doneCallBack)));
    };
    callbacks.onFailed = [request]
    {
        if (request->settled)
        {
            return;
        }
        request->settled = true;
        SDKBundle::TrackCustomEvent(request->prefix + "_Reward_FailedShow", {});
        if (request->failedCallBack)
        {
            request->failedCallBack();
        }
    };
    // A provider may report before this call returns, as BreakAdProvider does when its overlay is
    // taken, so the request must be complete by now.
    source.ShowRewarded(placement, callbacks);
}

void AdManager::ShowInterstitialAD()
{
    // Only interstitials are switched off here; rewarded shows do not read this setting.
    if (settings.adsRemoved)
    {
        return;
    }
    AdProvider& source = Provider();
    if (!source.IsInterstitialReady() || !IntervalPassed())
    {
        return;
    }
    // A refused show neither restarts the interval nor raises the count.
    if (!source.ShowInterstitial())
    {
        return;
    }
    MarkAdFinished();
    Count(PLAYER_INTERSTITIAL_AD_COUNT);
    Log::Info("AdManager: interstitial shown");
}

void AdManager::MarkAdFinished()
{
    lastAdTime = Time::unscaledTime();
}

bool AdManager::IntervalPassed()
{
    // With no show yet the answer is yes. With the default 60 seconds and a last show at 100, 159
    // is too early and 160 passes.
    return !lastAdTime || Time::unscaledTime() - *lastAdTime >= settings.interstitialInterval;
}

void AdManager::Count(std::string_view key)
{
    // A crafted count at the top of int must not overflow; it starts again from 0 with a log line.
    const int count = LocalSave::GetIntInRange(key, 0, 0, std::numeric_limits<int>::max() - 1);
    // The upper bound is one below the int maximum, so adding 1 reaches at most that maximum.
    LocalSave::SetInt(key, count + 1);
}
