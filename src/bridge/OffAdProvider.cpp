/*
 * Answers a rewarded request by calling onFailed at once, if set.
 */
#include "bridge/OffAdProvider.h"

void OffAdProvider::ShowRewarded(std::string_view /*placement*/, const RewardedAdCallbacks& callbacks)
{
    if (callbacks.onFailed)
    {
        callbacks.onFailed();
    }
}
