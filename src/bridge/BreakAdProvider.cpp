/*
 * Offers local breaks as advertisements by passing each show to an overlay found through a
 * function set from outside. Readiness and showing use the same test: an overlay exists and is not
 * already running.
 */
#include "bridge/BreakAdProvider.h"

#include "bridge/BreakOverlay.h"

#include <utility>

namespace
{
std::function<BreakOverlay*()> findOverlay;

// The overlay when it can show a new break.
BreakOverlay* FreeOverlay()
{
    BreakOverlay* overlay = findOverlay ? findOverlay() : nullptr;
    return overlay && !overlay->IsRunning() ? overlay : nullptr;
}
} // namespace

void BreakAdProvider::SetOverlay(std::function<BreakOverlay*()> find)
{
    findOverlay = std::move(find);
}

bool BreakAdProvider::IsRewardedReady() const
{
    return FreeOverlay() != nullptr;
}

void BreakAdProvider::ShowRewarded(std::string_view /*placement*/, const RewardedAdCallbacks& callbacks)
{
    // Looked up again because the overlay may have become busy since the readiness check; that
    // case is reported as a failed show.
    BreakOverlay* overlay = FreeOverlay();
    if (!overlay)
    {
        if (callbacks.onFailed)
        {
            callbacks.onFailed();
        }
        return;
    }
    overlay->ShowRewarded(callbacks);
}

bool BreakAdProvider::IsInterstitialReady() const
{
    return FreeOverlay() != nullptr;
}

bool BreakAdProvider::ShowInterstitial()
{
    BreakOverlay* overlay = FreeOverlay();
    if (!overlay)
    {
        return false;
    }
    // The result says that the break was started, not that it has finished.
    overlay->ShowInterstitial();
    return true;
}
