#include "bridge/BreakAdProvider.h"

#include "ui/windows/SponsorBreakWindow/SponsorBreakWindow.h"

namespace
{
// The overlay when it can show a new break.
SponsorBreakWindow* FreeOverlay()
{
    SponsorBreakWindow* overlay = SponsorBreakWindow::Instance();
    return overlay && !overlay->IsRunning() ? overlay : nullptr;
}
} // namespace

bool BreakAdProvider::IsRewardedReady() const
{
    return FreeOverlay() != nullptr;
}

void BreakAdProvider::ShowRewarded(std::string_view /*placement*/, const RewardedAdCallbacks& callbacks)
{
    SponsorBreakWindow* overlay = FreeOverlay();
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
    SponsorBreakWindow* overlay = FreeOverlay();
    if (!overlay)
    {
        return false;
    }
    overlay->ShowInterstitial();
    return true;
}
