/*
 * Runs one slot: a timer that asks for an enemy each full period, a level, unlock flag and tile
 * mirrored to the save, and payments cached from the level. The setters save but recompute
 * nothing, so the payments follow a new level only once Fresh has run. Save keys depend on the
 * current world level, which ties the slot's stored state to it.
 */
#include "model/FloorInfo.h"

#include "core/Send.h"
#include "data/LocalSave.h"
#include "data/RefFloor.h"
#include "engine/core/Time.h"
#include "model/EnemyType.h"
#include "model/Ports.h"
#include "model/UpgradeMgr.h"
#include "model/UpgradeType.h"
#include "model/WorldInfo.h"
#include "model/WorldMgr.h"

#include <algorithm>

#include <fmt/format.h>

FloorInfo::FloorInfo(WorldInfo* world, int floorID) : worldInfo(world), FloorID(floorID)
{
    m_Level = LocalSave::GetIntInRange(GetSaveKey(LEVEL), 0, 0, maxLevel);
    m_Unlock = LocalSave::GetBool(GetSaveKey(UNLOCK), false);
    m_Index = LocalSave::GetIntInRange(GetSaveKey(INDEX), -1, -1, MaxIndex);
    Fresh();
}

std::string FloorInfo::GetSaveKey(std::string_view tag) const
{
    // Floor 3 at world level 2 gives "WorldLevel_2_Floor3_Level". The world level is read on each
    // call, so the same slot addresses other entries once it changes.
    return fmt::format("WorldLevel_{0}_Floor{1}_{2}", UpgradeMgr::Instance().WorldLevel(), FloorID, tag);
}

void FloorInfo::SetUnlock(bool value)
{
    m_Unlock = value;
    LocalSave::SetBool(GetSaveKey(UNLOCK), value);
}

void FloorInfo::SetLevel(int value)
{
    m_Level = value;
    LocalSave::SetInt(GetSaveKey(LEVEL), value);
}

void FloorInfo::SetIndex(int value)
{
    m_Index = value;
    LocalSave::SetInt(GetSaveKey(INDEX), value);
}

void FloorInfo::Update(float mul)
{
    // A locked or merging slot keeps the time it has gathered; the timer just stands still.
    if (!m_Unlock || isOnMerge)
    {
        return;
    }
    // With mul 2 a period of 3 seconds passes in 1.5 seconds of frame time. One call fires at most
    // one cycle, however long the frame.
    m_curTime += Time::deltaTime() * mul;
    if (m_curTime < m_productTime)
    {
        return;
    }
    CutDown();
}

void FloorInfo::CutDown()
{
    // The overshoot is dropped, and a refused cycle is lost: the next one starts from 0.
    m_curTime = 0.0f;
    if (Ports::Instance().CanGetEnemy(this))
    {
        Produce();
    }
}

void FloorInfo::Produce()
{
    Send::SendMsg(SendType::CreateProduct, {FloorID, EnemyType::Normal});
}

void FloorInfo::FloorUnlock(int lv)
{
    if (lv == 0)
    {
        lv = m_Level + 1;
    }
    SetLevel(lv);
    Fresh();
    SetUnlock(true);
    m_curTime = 0.0f;
    // Level, payments and unlock flag are already in place when the rates are refreshed and the
    // message goes out.
    WorldMgr::Instance().FreshSecondIncome();
    Send::SendMsg(SendType::OnFloorNumChange);
}

void FloorInfo::MergeSuccess()
{
    Fresh();
    m_curTime = 0.0f;
    hasMerge = true;
    isOnMerge = false;
    // The world's rates follow the survivor's new payment.
    worldInfo->FreshPerSecondIncome();
}

void FloorInfo::MergeReset(bool /*canFresh*/)
{
    // The tile index is left alone here, unlike in WorldUpgrade. Level 0 must be set before Fresh,
    // which derives the payments from it.
    SetLevel(0);
    SetUnlock(false);
    m_curTime = 0.0f;
    Fresh();
}

void FloorInfo::WorldUpgrade()
{
    // The setters build their keys when called, so the world level has to be raised first;
    // otherwise the old level's entries would be overwritten.
    SetUnlock(false);
    SetLevel(0);
    m_curTime = 0.0f;
    SetIndex(-1);
    isOnMerge = false;
}

void FloorInfo::WorldChange()
{
    isOnMerge = false;
    m_curTime = 0.0f;
}

void FloorInfo::ReloadSaved()
{
    m_Level = LocalSave::GetInt(GetSaveKey(LEVEL), 0);
    m_Unlock = LocalSave::GetBool(GetSaveKey(UNLOCK), false);
    m_Index = LocalSave::GetInt(GetSaveKey(INDEX), -1);
    m_curTime = 0.0f;
    isOnMerge = false;
    Fresh();
}

void FloorInfo::RefreshProfit()
{
    // An Income value of 3 gives a factor of 4. It is set before Fresh, which multiplies it into
    // both payments.
    revenueMul = UpgradeMgr::Instance().GetProfit(UpgradeType::Income) + 1.0f;
    Fresh();
}

void FloorInfo::Fresh()
{
    // Level 0 leaves the period as it was, so it stays 0 until a slot first holds a portal; the
    // rate getters test for that 0.
    if (m_Level >= 1)
    {
        m_productTime = 3.0f;
    }
    gem = GetGem();
    gain = GetGain();
    // Levels 1-2 allow one enemy, 3-4 two, 5-6 three and 7 upwards four, with the default limits.
    maxEnemyNum =
        enemyCapOverride > 0 ? enemyCapOverride : std::clamp((m_Level - 1) / 2 + 1, minEnemyNum, maxNum);
}

double FloorInfo::GetGain() const
{
    // Each world counts as one more level: level 3 in world 2 uses step 4, a factor of 3 x 2 x 3 =
    // 18. With a price factor of 2 and the other factors at 1 the payment is 36.
    const int effective = m_Level + worldInfo->worldID - 1;
    return CountGain(effective) * static_cast<double>(productPriceMul) * static_cast<double>(revenueMul) *
           static_cast<double>(UpgradeMgr::Instance().mulIncome);
}

double FloorInfo::GetGem() const
{
    const int effective = m_Level + worldInfo->worldID - 1;
    return CountGem(effective) * static_cast<double>(productPriceMul) * static_cast<double>(revenueMul) *
           static_cast<double>(UpgradeMgr::Instance().mulIncome);
}

double FloorInfo::CountGain(int lv)
{
    // Past a few hundred steps the factor is infinite anyway; the bound keeps the loop finite.
    lv = std::min(lv, MaxFactorSteps);
    double factor = 1.0;
    for (int i = 2; i <= lv; ++i)
    {
        factor *= (i % 3 == 0) ? 2.0 : 3.0;
    }
    return factor;
}

double FloorInfo::CountGem(int lv)
{
    lv = std::min(lv, MaxFactorSteps);
    double factor = 1.0;
    // Step 4 gives 5 x 4 x 5 = 100; a level of 1 or less skips the loop and gives 1.
    for (int i = 2; i <= lv; ++i)
    {
        factor *= (i % 3 == 0) ? 4.0 : 5.0;
    }
    return factor;
}

double FloorInfo::GetPerSecondIncome() const
{
    return m_productTime == 0.0f ? 0.0 : gain / static_cast<double>(m_productTime);
}

double FloorInfo::GetPerGemIncome() const
{
    return m_productTime == 0.0f ? 0.0 : gem / static_cast<double>(m_productTime);
}

float FloorInfo::GetHP() const
{
    const RefFloor* row = RefFloor::GetRef(m_Level);
    return row ? static_cast<float>(row->HP) : 0.0f;
}

float FloorInfo::GetDamage() const
{
    const RefFloor* row = RefFloor::GetRef(m_Level);
    return row ? static_cast<float>(row->ATK) : 0.0f;
}
