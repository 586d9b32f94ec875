// SoundCues: turns the bus's news into sounds: pay and spending, a new portal, a merge, the flying
// reward and flying coins, the world's level-up. The model sends these messages and stays silent.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"

class SoundCues : public Singleton<SoundCues>
{
public:
    // Remembers the purse (to tell pay from spending) and listens.
    void Init();
    void Clear();

    // [gold]: more is pay (a soft coin), less is a purchase.
    void OnGoldChange(const BroadcastCallBack::Args& objs);
    void OnGemChange(const BroadcastCallBack::Args& objs);
    void OnFloorUnlock(const BroadcastCallBack::Args& objs);
    void OnMerge(const BroadcastCallBack::Args& objs);
    void OnShowFlyReward(const BroadcastCallBack::Args& objs);
    void OnShowFlyCoin(const BroadcastCallBack::Args& objs);
    void OnWorldUpgrade(const BroadcastCallBack::Args& objs);

private:
    friend class Singleton<SoundCues>;
    SoundCues() = default;

    void OnPurse(double before, double after);

    double lastGold = 0.0;
    double lastGem = 0.0;
    Subscriptions subscriptions;
};
