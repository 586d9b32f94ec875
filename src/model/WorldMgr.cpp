/*
 * Keeps one world model per row of the world table and passes the game's calls and messages on to
 * the current one, which is looked up by ID each time. Init has to run first: it reads the saved
 * ID and the earnings, subscribes the handlers, builds the worlds and refreshes the current
 * world's profit. After that Update steps the current world, while the message handlers and
 * ChangeWorld alter the state between steps. With no current world, queries give a neutral answer
 * and commands do nothing.
 */
#include "model/WorldMgr.h"

#include "core/MsgArgs.h"
#include "core/Send.h"
#include "core/Subscriptions.h"
#include "data/LocalSave.h"
#include "data/RefWorld.h"
#include "data/SaveNumber.h"
#include "engine/core/Log.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/HeroInfo.h"
#include "model/Ports.h"
#include "model/UpgradeMgr.h"

#include <optional>

#include <fmt/format.h>

void WorldMgr::Init()
{
    m_currentWorldID = LocalSave::GetInt(CURRENTWORLDID, 1);
    m_EardCoin = LocalSave::GetAmount(EARNCOIN);
    m_EarnGem = LocalSave::GetAmount(EARNGEM);
    InitMsg();
    InitWorld();
    if (!GetCurrentWorldInfo())
    {
        // Only ChangeWorld writes the key, with a world of the table; a table that lost the row
        // must not leave the game without a current world.
        Log::Error(fmt::format("WorldMgr: no world {0} in the world table", m_currentWorldID));
        if (!worldDic.empty())
        {
            // The replacement is not saved, so the stored ID is tried again at the next Init. With
            // worlds 2 and 5 in the table and 3 saved, world 2 becomes current, the map being
            // ordered by ID.
            m_currentWorldID = worldDic.begin()->first;
        }
    }
    FreshProfit();
}

void WorldMgr::Clear()
{
    // The handlers come off first, so no message is handled while the worlds are being destroyed.
    ClearMsg();
    worldDic.clear();
    refWorldDic.clear();
    isOnMerge = false;
    isOnHeroUpgrade = false;
    isShowLandUI = false;
}

void WorldMgr::InitWorld()
{
    // The table's rows are kept by ascending WorldID, which is the table's order.
    for (const auto& [id, row] : RefWorld::cacheMap)
    {
        // Borrowed from the table, which keeps ownership, so the table's rows must outlive this
        // map.
        refWorldDic[row->WorldID] = row.get();
        // Running this over an existing entry destroys the former world, and with it the validity
        // of pointers handed out by GetWorldInfoFromID.
        worldDic[row->WorldID] = std::make_unique<WorldInfo>(row->WorldID, row.get());
    }
}

void WorldMgr::InitMsg()
{
    subscriptions.Add(SendType::FloorUnlock, BroadcastCallBack::Of(this, &WorldMgr::FloorUnlock));
    subscriptions.Add(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &WorldMgr::WorldUpgrade));
    subscriptions.Add(SendType::OnHeroUpgradeOpen, BroadcastCallBack::Of(this, &WorldMgr::OnHeroUpgradeOpen));
    subscriptions.Add(SendType::HeroUpgrade, BroadcastCallBack::Of(this, &WorldMgr::HeroUpgrade));
}

void WorldMgr::ClearMsg()
{
    subscriptions.Clear();
}

void WorldMgr::Update()
{
    if (isOnHeroUpgrade)
    {
        return;
    }
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        // The boost is read anew on each step, so a change of it counts from the next frame.
        world->Update(ADTimeMgr::Instance().GetBoost());
    }
}

// Stores and saves the ID without checking that such a world exists; ChangeWorld does the check,
// the building and the messages around it.
void WorldMgr::SetCurrentWorldID(int value)
{
    m_currentWorldID = value;
    LocalSave::SetInt(CURRENTWORLDID, value);
}

void WorldMgr::SetEarnCoin(double value)
{
    m_EardCoin = value;
    // Saved as the text GoldText makes, which Init reads back through GetAmount: the two must
    // agree on the format.
    LocalSave::SetString(EARNCOIN, CurrencyMgr::GoldText(value));
    Send::SendMsg(SendType::OnEarnChange);
}

void WorldMgr::SetEarnGem(double value)
{
    m_EarnGem = value;
    LocalSave::SetString(EARNGEM, CurrencyMgr::GoldText(value));
    Send::SendMsg(SendType::OnEarnChange);
}

WorldInfo* WorldMgr::GetCurrentWorldInfo() const
{
    return GetWorldInfoFromID(m_currentWorldID);
}

WorldInfo* WorldMgr::GetWorldInfoFromID(int worldID) const
{
    const auto found = worldDic.find(worldID);
    return found == worldDic.end() ? nullptr : found->second.get();
}

// Returns a reference, so the case without a world needs a map that outlives the call; the static
// empty one serves for that.
const std::map<int, const RefWorldLevel*>& WorldMgr::GetCurRefWorld() const
{
    static const std::map<int, const RefWorldLevel*> none;
    const WorldInfo* world = GetCurrentWorldInfo();
    return world ? world->worldLevelDic : none;
}

void WorldMgr::FloorInit()
{
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        world->FloorInit();
    }
}

void WorldMgr::FreshProfit()
{
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        world->RefreshProfit();
    }
}

void WorldMgr::FreshSecondIncome()
{
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        world->FreshPerSecondIncome();
    }
}

double WorldMgr::FactorysPerSecondIncome() const
{
    const WorldInfo* world = GetCurrentWorldInfo();
    return world ? world->FloorsPerSecondIncome() : 0.0;
}

double WorldMgr::FactorysPerGem() const
{
    const WorldInfo* world = GetCurrentWorldInfo();
    return world ? world->FloorsPerGemIncome() : 0.0;
}

int WorldMgr::GetFloorUnlockNum() const
{
    const WorldInfo* world = GetCurrentWorldInfo();
    return world ? world->GetFloorUnlockNum() : 0;
}

bool WorldMgr::FloorUnlockFinish() const
{
    const WorldInfo* world = GetCurrentWorldInfo();
    // Without a world the answer is true, which tells the caller that there is nothing left to
    // unlock.
    return world ? world->FloorUnlockFinish() : true;
}

bool WorldMgr::CanMerge()
{
    WorldInfo* world = GetCurrentWorldInfo();
    return world && world->CanMerge();
}

void WorldMgr::Merge()
{
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        world->Merge();
    }
}

bool WorldMgr::GetGoldEnemy()
{
    WorldInfo* world = GetCurrentWorldInfo();
    return world && world->GetGoldEnemy();
}

float WorldMgr::GetHeroShield() const
{
    const WorldInfo* world = GetCurrentWorldInfo();
    return world ? world->GetHeroShield() : 0.0f;
}

void WorldMgr::ChangeWorld(int worldID)
{
    if (worldID == m_currentWorldID)
    {
        return;
    }
    WorldInfo* next = GetWorldInfoFromID(worldID);
    if (!next)
    {
        Log::Error(fmt::format("WorldMgr: no world {0} to change to", worldID));
        return;
    }
    // Lives until the function returns, so it spans the saving of the ID and the steps after it.
    // The refusals above return before it exists.
    const LocalSave::Action action;
    // Taken before the ID is overwritten, because both the message and the last step need the
    // world being left.
    const int oldID = m_currentWorldID;
    SetCurrentWorldID(worldID);
    // The new world is built and priced with its own upgrade lines before anyone hears of the change.
    UpgradeMgr::Instance().FreshCurInfo();
    next->FloorInit();
    next->RefreshProfit();
    Send::SendMsg(SendType::WorldChange, {oldID});
    Ports::Instance().SwitchToLoading();
    Send::SendMsg(SendType::OnFloorNumChange);
    FreshSecondIncome();
    // The world being left is told last. In a change from 1 to 2, GetCurrentWorldInfo already
    // gives world 2 here, so world 1 has to be fetched by its old ID.
    if (WorldInfo* old = GetWorldInfoFromID(oldID))
    {
        old->WorldChange();
    }
}

void WorldMgr::FloorUnlock(const Args& objs)
{
    WorldInfo* world = GetCurrentWorldInfo();
    if (!world)
    {
        return;
    }
    if (objs.empty())
    {
        world->FloorUnlock();
        return;
    }
    // An ad's unlock names its level; anything else is logged by the reader and unlocks nothing.
    if (const std::optional<int> level = MsgArgs::Read<int>(objs, 0))
    {
        world->ADUnlock(*level);
    }
}

void WorldMgr::WorldUpgrade(const Args& /*objs*/)
{
    // Both setters save and send OnEarnChange, so these messages go out before the current world
    // has upgraded.
    SetEarnGem(0.0);
    SetEarnCoin(0.0);
    if (WorldInfo* world = GetCurrentWorldInfo())
    {
        world->WorldUpgrade();
    }
    // Floors are saved per world level, so a world built earlier still holds the old level's floors
    // in memory; left so, it would come back with them on the new level's locked tiles.
    for (const auto& [worldID, world] : worldDic)
    {
        // The current world is left out because its own WorldUpgrade has just dealt with it.
        if (worldID != m_currentWorldID)
        {
            world->ReloadFloors();
        }
    }
    // Comes after the upgrade and the reloads, so the profit is worked out from the new level's
    // state.
    FreshProfit();
    ADTimeMgr::Instance().OnWorldUpgrade();
}

void WorldMgr::OnHeroUpgradeOpen(const Args& objs)
{
    if (objs.empty())
    {
        return;
    }
    if (const std::optional<bool> open = MsgArgs::Read<bool>(objs, 0))
    {
        // Takes the value from the message instead of toggling, so a repeated message leaves the
        // state as it is.
        isOnHeroUpgrade = *open;
    }
}

void WorldMgr::HeroUpgrade(const Args& objs)
{
    if (objs.empty())
    {
        return;
    }
    const std::optional<UpgradeType> kind = MsgArgs::Read<UpgradeType>(objs, 0);
    WorldInfo* world = GetCurrentWorldInfo();
    // The kind is empty when the argument could not be read, and a world may have no hero; either
    // way the message is dropped.
    if (kind && world && world->heroInfo)
    {
        world->heroInfo->OnUpgrade(*kind);
    }
}
