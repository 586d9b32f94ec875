/*
 * Completes a rewarded ad inside the call itself, running onShown before onEarned and skipping an
 * unset callback.
 */
#include "bridge/InstantAdProvider.h"

void InstantAdProvider::ShowRewarded(std::string_view /*placement*/, const RewardedAdCallbacks& callbacks)
{
    if (callbacks.onShown)
    {
        callbacks.onShown();
    }
    if (callbacks.onEarned)
    {
        callbacks.onEarned();
    }
}

bool InstantAdProvider::ShowInterstitial()
{
    return true;
}
