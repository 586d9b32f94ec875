/*
 * Holds the world level and the upgrade lines of every world, and computes the base prices those
 * lines charge. curInfo points at the lines of the current world, and most queries go through it,
 * falling back to a default while it is null. An OnUpgrade message travels from here to curInfo
 * and on to the line that makes the purchase; a WorldChange message moves curInfo. WorldUpgrade
 * raises the level for all worlds at once and does not test the conditions in CanUpgradeWorld,
 * which is left to its caller.
 */
#include "model/UpgradeMgr.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "data/LocalSave.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"
#include "model/Ports.h"
#include "model/WorldMgr.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

void UpgradeMgr::Init()
{
    // 0 is a first start. A table that lost its last rows must not cost the player the level.
    const int lastLevel = RefWorldLevel::cacheMap.empty() ? 0 : RefWorldLevel::cacheMap.rbegin()->first;
    m_WorldLevel = LocalSave::GetIntInRange(WORLDLEVEL, 0, 0, std::max(MaxWorldLevel, lastLevel));
    if (m_WorldLevel == 0)
    {
        SetWorldLevel(1);
        Ports::Instance().TrackEvent("WorldUpgrade", {1});
    }
    for (const auto& [id, row] : RefWorld::cacheMap)
    {
        upgradeDic[row->WorldID] = std::make_unique<UpgradeInfo>(row->WorldID);
    }
    // The rows must be in place before MulOf, which otherwise logs an error and falls back to 1.
    worldLevelDic = WorldMgr::Instance().GetCurRefWorld();
    mulIncome = MulOf(m_WorldLevel);
    InitMsg();
    // curInfo needs the lines built above. The profit refresh at the end needs curInfo in turn, as
    // GetProfit returns 0 while it is null.
    FreshCurInfo();
    WorldMgr::Instance().FloorInit();
    WorldMgr::Instance().FreshProfit();
}

// Handlers go first so that no message reaches lines being dropped, and curInfo is nulled because
// it points into upgradeDic. The level is zeroed directly, not through SetWorldLevel, which would
// overwrite the saved one.
void UpgradeMgr::Clear()
{
    ClearMsg();
    curInfo = nullptr;
    upgradeDic.clear();
    worldLevelDic.clear();
    mulIncome = 1.0f;
    m_WorldLevel = 0;
}

void UpgradeMgr::InitMsg()
{
    subscriptions.Add(SendType::WorldChange, BroadcastCallBack::Of(this, &UpgradeMgr::OnWorldChange));
    subscriptions.Add(SendType::OnUpgrade, BroadcastCallBack::Of(this, &UpgradeMgr::OnUpgrade));
}

void UpgradeMgr::ClearMsg()
{
    subscriptions.Clear();
}

void UpgradeMgr::SetWorldLevel(int value)
{
    m_WorldLevel = value;
    LocalSave::SetInt(WORLDLEVEL, value);
}

float UpgradeMgr::MulOf(int level) const
{
    const auto row = worldLevelDic.find(level);
    if (row == worldLevelDic.end())
    {
        Log::Error(fmt::format("UpgradeMgr: no world level row {0}; payments use 1", level));
        return 1.0f;
    }
    return row->second->Mul;
}

const RefWorldLevel* UpgradeMgr::GetRefWorld(bool isCurWorld) const
{
    const auto row = worldLevelDic.find(isCurWorld ? m_WorldLevel : m_WorldLevel + 1);
    return row == worldLevelDic.end() ? nullptr : row->second;
}

int UpgradeMgr::GetMaxNum() const
{
    const RefWorldLevel* row = GetRefWorld(true);
    return row ? row->UpgradeNum : 0;
}

int UpgradeMgr::GetCurNum() const
{
    return curInfo ? curInfo->GetLandLevel() : 0;
}

bool UpgradeMgr::CanUpgradeWorld() const
{
    const RefWorldLevel* row = GetRefWorld(true);
    // Must come before the land test: without a row GetMaxNum is 0, and any Land level would count
    // as finished.
    if (!row || !curInfo)
    {
        return false;
    }
    const WorldMgr& worlds = WorldMgr::Instance();
    if (worlds.EarnCoin() < row->SpendCoin)
    {
        return false;
    }
    if (!LandFinished())
    {
        return false;
    }
    return worlds.EarnGem() >= row->SpendGem;
}

bool UpgradeMgr::LandFinished() const
{
    if (!curInfo)
    {
        return false;
    }
    const UpgradeItemInfo* land = curInfo->GetUpgradeItem(UpgradeType::Land);
    // The comparison is >= because Land rises by 2 or 10 at a time: with a target of 25 it goes
    // from 20 to 30 and never equals it.
    return curInfo->GetLandLevel() >= GetMaxNum() || (land && land->IsMax());
}

void UpgradeMgr::WorldUpgrade()
{
    // Past the last row there is no board to build: the level stays where it is.
    if (!GetRefWorld(false))
    {
        Log::Error(fmt::format("UpgradeMgr: world level {0} is the last one", m_WorldLevel));
        return;
    }
    // The new level, the reset lines, balances and board are saved together or not at all.
    const LocalSave::Action action;
    SetWorldLevel(m_WorldLevel + 1);
    // Every world's lines restart, not only the current one's: the balances, floors and tiles of
    // the other worlds restart too, and their old prices could never be paid again.
    for (const auto& [worldID, info] : upgradeDic)
    {
        info->WorldUpgrade();
    }
    // Read after SetWorldLevel, so it is the multiplier of the new level.
    mulIncome = MulOf(m_WorldLevel);
    Ports::Instance().TrackEvent("WorldUpgrade", {m_WorldLevel});
    // Sent last, when level, lines and multiplier already agree, since receivers rebuild from
    // them.
    Send::SendMsg(SendType::WorldUpgrade);
}

UpgradeItemInfo* UpgradeMgr::GetUpgradeItem(UpgradeType upgradeType) const
{
    return curInfo ? curInfo->GetUpgradeItem(upgradeType) : nullptr;
}

int UpgradeMgr::GetLevel(UpgradeType upgradeType) const
{
    return curInfo ? curInfo->GetLevel(upgradeType) : 0;
}

int UpgradeMgr::GetValue(UpgradeType upgradeType) const
{
    if (curInfo)
    {
        return curInfo->GetValue(upgradeType);
    }
    // Before the lines exist the hero has its base numbers.
    return upgradeType == UpgradeType::Power ? 1 : upgradeType == UpgradeType::Health ? 10 : 0;
}

float UpgradeMgr::GetProfit(UpgradeType type) const
{
    return curInfo ? curInfo->GetProfit(type) : 0.0f;
}

int UpgradeMgr::GetCurMachineLevel() const
{
    return curInfo ? curInfo->GetCurMachineLevel() : 0;
}

bool UpgradeMgr::HeroUpgradeCheck() const
{
    return curInfo && curInfo->HeroUpgradeCheck();
}

// The guide belongs to the first world level; after a level-up the hero lines are at 0 again but
// it stays off.
bool UpgradeMgr::HeroGuideCheck() const
{
    return m_WorldLevel == 1 && curInfo && curInfo->HeroGuideCheck();
}

// Has to run whenever the current world changes. A world without lines leaves curInfo null.
void UpgradeMgr::FreshCurInfo()
{
    curInfo = GetUpgradeInfo(WorldMgr::Instance().currentWorldID());
}

UpgradeInfo* UpgradeMgr::GetUpgradeInfo(int worldID) const
{
    const auto found = upgradeDic.find(worldID);
    return found == upgradeDic.end() ? nullptr : found->second.get();
}

double UpgradeMgr::GetCostPowerAdd(UpgradeType type, int power)
{
    switch (type)
    {
    case UpgradeType::Machine:
        return 10.0 * power + 5.0;
    case UpgradeType::Merge:
    {
        // Group 0 has its own price, 300, outside the formula below.
        if (power <= 0)
        {
            return 300.0;
        }
        std::unordered_map<int, double>& memo = costPowerAddDic[type];
        if (const auto found = memo.find(power); found != memo.end())
        {
            return found->second;
        }
        double price = 1000.0;
        // The factors begin at 6 and end at power + 4. Group 1 has none and stays at 1000, group 2
        // gives 1000 * 6 = 6000, group 3 gives 6000 * 7 = 42000.
        for (int k = 6; k <= power + 4; ++k)
        {
            price *= k;
        }
        memo[power] = price;
        return price;
    }
    default:
        return 0.0;
    }
}

double UpgradeMgr::GetMergeCost(UpgradeType type, int lv)
{
    if (lv < 1 || (type != UpgradeType::Machine && type != UpgradeType::Merge))
    {
        return 0.0;
    }
    // The result depends on kind and level alone, as the world's factor is applied later in
    // UpgradeItemInfo::GetCost. That is why one static table serves every world and stays valid
    // across Clear.
    std::unordered_map<int, double>& memo = costDic[type];
    if (const auto found = memo.find(lv); found != memo.end())
    {
        return found->second;
    }
    const double price = ComputeMergeCost(type, lv);
    memo[lv] = price;
    return price;
}

double UpgradeMgr::ComputeMergeCost(UpgradeType type, int lv)
{
    if (type == UpgradeType::Machine)
    {
        // Groups of 12 levels at 5, 15, 25, ...: the full groups before i add up to 60 i^2.
        const int i = (lv - 1) / 12;
        // The part of lv inside the current group, 1 to 12. For lv = 13, i is 1 and a is 1: 60 for
        // the first twelve levels plus one at 15 makes 75. Subtracting 1 from lv before dividing
        // keeps level 12 in the first group, at 60.
        const int a = lv - 12 * i;
        return 60.0 * i * i + a * GetCostPowerAdd(type, i);
    }
    // Group p holds 3^(p+1) levels: 3, 9, 27, ...
    double sum = 0.0;
    double start = 0.0;
    double size = 3.0;
    int p = 0;
    // Adds whole groups until lv falls inside one, then pays for the levels used of that group.
    // For lv = 5: group 0 adds 3 * 300 = 900, start becomes 3, and two levels of group 1 at 1000
    // bring the sum to 2900.
    while (lv > start + size)
    {
        sum += size * GetCostPowerAdd(type, p);
        start += size;
        size *= 3.0;
        ++p;
    }
    return sum + (lv - start) * GetCostPowerAdd(type, p);
}

void UpgradeMgr::OnWorldChange(const Args& /*objs*/)
{
    FreshCurInfo();
}

void UpgradeMgr::OnUpgrade(const Args& objs)
{
    if (objs.empty() || !curInfo)
    {
        return;
    }
    // A message whose first argument is not an upgrade kind is ignored.
    if (const std::optional<UpgradeType> type = MsgArgs::Read<UpgradeType>(objs, 0))
    {
        curInfo->OnUpgrade(*type);
    }
}
