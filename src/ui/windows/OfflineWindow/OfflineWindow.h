// OfflineWindow: pays the gold earned while the game was away; so far the offer the model makes.
#pragma once

#include <cstdint>

// The window framework is not part of the game yet: an offer is priced, logged and kept here as the
// window's reward, to be shown and collected once the window exists.
class OfflineWindow
{
public:
    // Prices an absence of offlineTime seconds at the current world's nominal gold per second. An offer
    // of 0 or less opens nothing and keeps nothing.
    static void OpenWindow(int64_t offlineTime);

    // The reward of the offer waiting for the player, 0 when there is none.
    static double reward();
    // Drops the waiting offer (the window collected it, or a fresh game starts).
    static void ClearReward();
};
