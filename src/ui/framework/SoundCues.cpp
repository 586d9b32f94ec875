#include "ui/framework/SoundCues.h"

#include "core/Send.h"
#include "core/SoundMgr.h"
#include "model/CurrencyMgr.h"

#include <any>

void SoundCues::Init()
{
    Clear();
    lastGold = CurrencyMgr::Instance().Gold();
    lastGem = CurrencyMgr::Instance().Gem();
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &SoundCues::OnGoldChange));
    Send::RegisterMsg(SendType::GemChange, BroadcastCallBack::Of(this, &SoundCues::OnGemChange));
    Send::RegisterMsg(SendType::FloorUnlock, BroadcastCallBack::Of(this, &SoundCues::OnFloorUnlock));
    Send::RegisterMsg(SendType::Merge, BroadcastCallBack::Of(this, &SoundCues::OnMerge));
    Send::RegisterMsg(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyReward));
    Send::RegisterMsg(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyCoin));
    Send::RegisterMsg(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &SoundCues::OnWorldUpgrade));
}

void SoundCues::Clear()
{
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(this, &SoundCues::OnGoldChange));
    Send::UnregisterMsg(SendType::GemChange, BroadcastCallBack::Of(this, &SoundCues::OnGemChange));
    Send::UnregisterMsg(SendType::FloorUnlock, BroadcastCallBack::Of(this, &SoundCues::OnFloorUnlock));
    Send::UnregisterMsg(SendType::Merge, BroadcastCallBack::Of(this, &SoundCues::OnMerge));
    Send::UnregisterMsg(SendType::ShowFlyReward, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyReward));
    Send::UnregisterMsg(SendType::ShowFlyCoin, BroadcastCallBack::Of(this, &SoundCues::OnShowFlyCoin));
    Send::UnregisterMsg(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &SoundCues::OnWorldUpgrade));
}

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

void SoundCues::OnGoldChange(const BroadcastCallBack::Args& /*objs*/)
{
    const double gold = CurrencyMgr::Instance().Gold();
    OnPurse(lastGold, gold);
    lastGold = gold;
}

void SoundCues::OnGemChange(const BroadcastCallBack::Args& /*objs*/)
{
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
