/*
 * Runs the floors and the hero of one world: it creates floor slots, unlocks and merges floors,
 * and keeps the income totals. floorList owns the floors and sets the order in which they are
 * searched; floorDic points to the same objects by number. The totals are stored sums, so methods
 * that change what floors earn finish with FreshPerSecondIncome. A merge takes two calls, CanMerge
 * to count floors by level into levelDic and Merge to act on that count, and a delayed FreshMerge
 * then releases the floors.
 */
#include "model/WorldInfo.h"

#include "core/Send.h"
#include "core/ToolMgr.h"
#include "data/LocalSave.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "model/EnemyType.h"
#include "model/FloorInfo.h"
#include "model/HeroInfo.h"
#include "model/Ports.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"

#include <fmt/format.h>

WorldInfo::WorldInfo(int id, const RefWorld* row)
    : worldID(id), refWorld(row), alive(std::make_shared<WorldInfo*>(this))
{
    // With nothing saved, world 1 starts unlocked and the others locked.
    m_IsUnlock = LocalSave::GetBool(GetSaveKey(ISUNLOCK), worldID == 1);
    m_BlockNum = LocalSave::GetIntInRange(GetSaveKey(BLOCKNUM), 0, 0, MaxBlockNum);
    InitWorldLevel();
    Init();
}

WorldInfo::~WorldInfo() = default;

std::string WorldInfo::GetSaveKey(std::string_view tag) const
{
    return fmt::format("World_{0}_{1}", worldID, tag);
}

void WorldInfo::InitWorldLevel()
{
    for (const auto& [level, row] : RefWorldLevel::cacheMap)
    {
        // Plain pointers into the table's cache, which must outlive this world.
        worldLevelDic[row->WorldLevel] = row.get();
    }
}

void WorldInfo::Init()
{
    heroInfo = std::make_unique<HeroInfo>(this);
}

// Can run again after a level-up: slots that exist are skipped, so going from 5 to 8 adds just 6,
// 7 and 8. Slots are not removed when the number is lower.
void WorldInfo::FloorInit()
{
    const int worldLevel = UpgradeMgr::Instance().WorldLevel();
    const auto row = worldLevelDic.find(worldLevel);
    if (row == worldLevelDic.end())
    {
        Log::Error(
            fmt::format("WorldInfo: no world level row {0}; the floor slots stay as they are", worldLevel));
    }
    else
    {
        for (int k = 1; k <= row->second->UpgradeNum; ++k)
        {
            if (floorDic.count(k) != 0)
            {
                continue;
            }
            floorList.push_back(std::make_unique<FloorInfo>(this, k));
            floorDic[k] = floorList.back().get();
        }
    }
    FreshPerSecondIncome();
}

void WorldInfo::Update(float mul)
{
    for (const auto& floor : floorList)
    {
        floor->Update(mul);
    }
    heroInfo->Update(mul);
}

void WorldInfo::FreshPerSecondIncome()
{
    double gold = 0.0;
    double gems = 0.0;
    for (const auto& floor : floorList)
    {
        // Level 0 marks an empty slot, which adds nothing to either total.
        if (floor->Level() > 0)
        {
            gold += floor->GetPerSecondIncome();
            gems += floor->GetPerGemIncome();
        }
    }
    m_FloorsPerSecondIncome = gold;
    m_FloorsPerGemIncome = gems;
}

int WorldInfo::GetFloorUnlockNum() const
{
    int count = 0;
    for (const auto& floor : floorList)
    {
        if (floor->Unlock())
        {
            ++count;
        }
    }
    return count;
}

FloorInfo* WorldInfo::GetFloor(int floorID) const
{
    const auto found = floorDic.find(floorID);
    return found == floorDic.end() ? nullptr : found->second;
}

// Fills the first empty slot in list order. With no empty slot nothing is unlocked and just the
// totals are recomputed.
void WorldInfo::FloorUnlock()
{
    for (const auto& floor : floorList)
    {
        if (floor->Level() == 0)
        {
            floor->FloorUnlock(0);
            break;
        }
    }
    FreshPerSecondIncome();
}

void WorldInfo::ADUnlock(int unlockLevel)
{
    for (const auto& floor : floorList)
    {
        if (floor->Level() == 0)
        {
            floor->SetLevel(unlockLevel - 1);
            floor->FloorUnlock(0);
            return;
        }
    }
}

bool WorldInfo::FloorUnlockFinish() const
{
    return FloorUnlockFinish(Ports::Instance().LandUnlockNum());
}

// True when there is no room for another floor. With levels 1, 2, 0 and three tiles, the third
// slot is empty while 2 floors are placed, so the answer is false; with two tiles the count
// matches at the second floor and the answer is true.
bool WorldInfo::FloorUnlockFinish(int unlockLandNum) const
{
    int placed = 0;
    for (const auto& floor : floorList)
    {
        if (floor->Level() > 0)
        {
            ++placed;
        }
        // The tile count is compared first: with no tile unlocked there is no room, empty slot or not.
        if (placed == unlockLandNum)
        {
            return true;
        }
        if (floor->Level() == 0)
        {
            return false;
        }
    }
    return true;
}

// Looks for three floors of equal level and leaves its count in levelDic for Merge. Levels 1, 2,
// 1, 1 give true at the fourth floor, with a count of 3 for level 1 and 1 for level 2. Stopping
// there means at most one level ever reaches 3.
bool WorldInfo::CanMerge()
{
    levelDic.clear();
    for (const auto& floor : floorList)
    {
        const int level = floor->Level();
        // Floors at their top level have nothing to become, and those still locked by a merge must
        // not be counted a second time.
        if (level == floor->maxLevel || level == 0 || floor->isOnMerge)
        {
            continue;
        }
        auto entry = std::find_if(levelDic.begin(), levelDic.end(),
                                  [level](const auto& e) { return e.first == level; });
        if (entry == levelDic.end())
        {
            levelDic.emplace_back(level, 1);
            continue;
        }
        if (++entry->second > 2)
        {
            return true;
        }
    }
    return false;
}

// Does nothing unless an earlier CanMerge found a trio. With levels 1, 2, 1, 1 the first floor
// rises to level 2 and the third and fourth are consumed.
void WorldInfo::Merge()
{
    const auto entry =
        std::find_if(levelDic.begin(), levelDic.end(), [](const auto& e) { return e.second >= 3; });
    if (entry == levelDic.end())
    {
        return;
    }
    const int level = entry->first;
    std::vector<FloorInfo*> collected;
    for (const auto& floor : floorList)
    {
        if (floor->Level() == level)
        {
            collected.push_back(floor.get());
            if (collected.size() == 3)
            {
                break;
            }
        }
    }
    // A stale check (the board changed since CanMerge) must not level a floor up for free.
    if (collected.size() < 3)
    {
        Log::Warning(fmt::format("WorldInfo: no three floors of level {0} to merge", level));
        return;
    }
    FloorInfo* survivor = collected.front();
    survivor->hasMerge = false;
    survivor->SetLevel(level + 1);
    // Stops at index 1, so the survivor at index 0 is never consumed and the unsigned counter does
    // not wrap below zero.
    for (size_t i = collected.size() - 1; i >= 1; --i)
    {
        FloorInfo* consumed = collected[i];
        // Keeps the floor out of CanMerge until FreshMerge clears the mark.
        consumed->isOnMerge = true;
        consumed->MergeReset(false);
        Send::SendMsg(SendType::Merge, {survivor->FloorID, consumed->FloorID});
    }
    // The consumed floors no longer earn; the survivor's new payment comes with MergeSuccess.
    FreshPerSecondIncome();
    Send::SendMsg(SendType::OnFloorNumChange);
    // The callback fires after a delay in which this world may be destroyed. It holds a weak
    // pointer, so lock() then yields null and the call is skipped; capturing this would leave it
    // dangling.
    std::weak_ptr<WorldInfo*> token = alive;
    ToolMgr::Instance().DelayCallBack(
        [token]
        {
            if (const auto world = token.lock())
            {
                (*world)->FreshMerge();
            }
        },
        MergeLockSeconds);
}

void WorldInfo::FreshMerge()
{
    for (const auto& floor : floorList)
    {
        floor->isOnMerge = false;
    }
    Send::SendMsg(SendType::FreshMergeBtn);
    WorldMgr::Instance().isOnMerge = false;
}

void WorldInfo::RefreshProfit()
{
    for (const auto& floor : floorList)
    {
        floor->RefreshProfit();
    }
    // The rates are sums of the payments just recomputed; left alone they would keep pricing the
    // offline earnings and the free cash at the old Income level.
    FreshPerSecondIncome();
}

void WorldInfo::WorldChange()
{
    for (const auto& floor : floorList)
    {
        floor->WorldChange();
    }
}

void WorldInfo::WorldUpgrade()
{
    for (const auto& floor : floorList)
    {
        floor->WorldUpgrade();
    }
    // Reads the level from UpgradeMgr, which must already be the new one, and adds the slots that
    // level brings. It also recomputes the totals after the floors' reset.
    FloorInit();
}

void WorldInfo::ReloadFloors()
{
    for (const auto& floor : floorList)
    {
        floor->ReloadSaved();
    }
    FreshPerSecondIncome();
}

void WorldInfo::HeroUpgrade(UpgradeType upgradeType)
{
    if (heroInfo)
    {
        heroInfo->OnUpgrade(upgradeType);
    }
}

// Asks the unlocked floors in list order and stops at the first whose draw is 0, so one enemy at
// most is requested. Every draw can fail, so false does not mean that no floor is unlocked.
bool WorldInfo::GetGoldEnemy()
{
    for (const auto& floor : floorList)
    {
        if (!floor->Unlock())
        {
            continue;
        }
        if (Random::Range(0, 2) == 0)
        {
            Send::SendMsg(SendType::CreateProduct, {floor->FloorID, EnemyType::Gold});
            return true;
        }
    }
    return false;
}

float WorldInfo::GetHeroShield() const
{
    return heroInfo ? heroInfo->shiled : 0.0f;
}
