/*
 * Forwards calls from the model to the std::function slots that the composition root fills in.
 * Every call tests its slot first, because invoking an empty std::function throws
 * std::bad_function_call. With an empty slot a notification does nothing and a query returns its
 * fallback, so the model can run with no board or windows attached.
 */
#include "model/Ports.h"

// Without a board the answer rests on the pointer alone: true for a floor, false for null.
bool Ports::CanGetEnemy(const FloorInfo* floorInfo) const
{
    return board.canGetEnemy ? board.canGetEnemy(floorInfo) : floorInfo != nullptr;
}

int Ports::LandUnlockNum() const
{
    return board.landUnlockNum ? board.landUnlockNum() : 0;
}

void Ports::FreshUseSkill() const
{
    if (board.freshUseSkill)
    {
        board.freshUseSkill();
    }
}

void Ports::FreshBoost() const
{
    if (board.freshBoost)
    {
        board.freshBoost();
    }
}

void Ports::SkillReady() const
{
    if (mainWindow.skillReady)
    {
        mainWindow.skillReady();
    }
}

void Ports::OpenOfflineWindow(int64_t offlineTime) const
{
    if (offlineWindow.open)
    {
        offlineWindow.open(offlineTime);
    }
}

double Ports::OfferedOfflineReward() const
{
    return offlineWindow.offeredReward ? offlineWindow.offeredReward() : 0.0;
}

void Ports::ShowInterstitial() const
{
    if (ads.showInterstitial)
    {
        ads.showInterstitial();
    }
}

void Ports::TrackEvent(std::string_view eventName, const std::vector<std::any>& args) const
{
    if (analytics.track)
    {
        analytics.track(eventName, args);
    }
}

void Ports::SwitchToLoading() const
{
    if (gameState.switchToLoading)
    {
        gameState.switchToLoading();
    }
}
