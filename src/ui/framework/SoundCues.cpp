/*
 * Plays a sound for each kind of game message it subscribes to. Init notes the gold and gem
 * balances and subscribes; from then on each balance message is compared with the last known
 * balance, which it then replaces, while the other messages map straight to one sound.
 */
#include "ui/framework/SoundCues.h"

#include "core/MsgArgs.h"
#include "core/SoundMgr.h"
#include "model/CurrencyMgr.h"

#include <any>

void SoundCues::Init()
{
    // Drops earlier subscriptions first, so that a second Init does not play every sound twice.
    Clear();
    // The balances must be loaded by now, since the first change is judged against them.
    lastGold = CurrencyMgr::Instance().Gold();
    lastGem = CurrencyMgr::Instance().Gem();
    subscriptions.Add(SendType::GoldChange, BroadcastCallBack::Of(this, &SoundCues::OnGoldChange));
    subscriptions.Add(SendType::GemChange, BroadcastCallBack::Of(this, &SoundCues::OnGemChange));
    subscriptions.Add(SendType::FloorUnlock, BroadcastCallBack::Of(this, &SoundCues::OnFloorUnlock));
    subscriptions.Add(SendType::Merge, BroadcastCallBack::Of(this, &SoundCues::OnMerge));
    subscriptions.Add(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyReward));
    subscriptions.Add(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyCoin));
    subscriptions.Add(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &SoundCues::OnWorldUpgrade));
}

void SoundCues::Clear()
{
    subscriptions.Clear();
}

// An unchanged balance is silent. From 100 to 80 plays Purchase, from 80 to 95 plays Coin.
void SoundCues::OnPurse(double before, double after)
{
    if (after > before)
    {
        SoundMgr::PlaySound(SoundType::Coin);
    }
    else if (after < before)
    {
        SoundMgr::PlaySound(SoundType::Purchase);
    }
}

void SoundCues::OnGoldChange(const BroadcastCallBack::Args& objs)
{
    // A message without its balance plays nothing.
    const double gold = MsgArgs::ReadDouble(objs, 0, lastGold);
    // The fallback makes both values equal when the message has no balance, which is how it stays
    // silent.
    OnPurse(lastGold, gold);
    lastGold = gold;
}

void SoundCues::OnGemChange(const BroadcastCallBack::Args& /*objs*/)
{
    // Gems are read from the model, not from the message, so the new balance must be stored before
    // the message is sent.
    const double gem = CurrencyMgr::Instance().Gem();
    OnPurse(lastGem, gem);
    lastGem = gem;
}

void SoundCues::OnFloorUnlock(const BroadcastCallBack::Args& /*objs*/)
{
    SoundMgr::PlaySound(SoundType::PortalRise);
}

void SoundCues::OnMerge(const BroadcastCallBack::Args& /*objs*/)
{
    SoundMgr::PlaySound(SoundType::MergeWhoosh);
}

void SoundCues::OnShowFlyReward(const BroadcastCallBack::Args& /*objs*/)
{
    SoundMgr::PlaySound(SoundType::FlyReward);
}

void SoundCues::OnShowFlyCoin(const BroadcastCallBack::Args& /*objs*/)
{
    SoundMgr::PlaySound(SoundType::Coin);
}

void SoundCues::OnWorldUpgrade(const BroadcastCallBack::Args& /*objs*/)
{
    SoundMgr::PlaySound(SoundType::LevelUp);
}
