// UpgradeMgr: the world level, the upgrade lines of every world and the price functions.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"
#include "model/UpgradeInfo.h"
#include "model/UpgradeType.h"

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

class RefWorldLevel;

class UpgradeMgr : public Singleton<UpgradeMgr>
{
public:
    using Args = BroadcastCallBack::Args;

    static constexpr std::string_view WORLDLEVEL = "WorldLevel";
    // The last world level of the game as shipped.
    static constexpr int MaxWorldLevel = 6;

    // First start sets level 1; then the lines of every world, the multiplier, the handlers and the
    // current world's floor slots.
    void Init();
    // Unregisters the handlers and drops the lines (a fresh Init builds them again).
    void Clear();
    void InitMsg();
    void ClearMsg();

    int WorldLevel() const { return m_WorldLevel; }
    void SetWorldLevel(int value);
    // The row of the current level (true) or of the next one (false); nullptr when the table has none.
    const RefWorldLevel* GetRefWorld(bool isCurWorld) const;
    // Floor slots and land target of the current level.
    int GetMaxNum() const;
    int GetCurNum() const;
    bool IsMax() const { return m_WorldLevel == maxLevel; }
    // Enough gold earned, the Land line at the target, enough gems earned.
    bool CanUpgradeWorld() const;
    // The land part of the level-up rule: the Land line has reached the level's target, or every
    // tile of the level stands unlocked already (worlds of one world level share their tiles, so a
    // world entered later finds them unlocked while its own Land line is still at 0).
    bool LandFinished() const;
    // The next level: every world's lines back to 0, the new multiplier, then WorldUpgrade [] for the board.
    void WorldUpgrade();

    UpgradeItemInfo* GetUpgradeItem(UpgradeType upgradeType) const;
    int GetLevel(UpgradeType upgradeType) const;
    int GetValue(UpgradeType upgradeType) const;
    float GetProfit(UpgradeType type) const;
    int GetCurMachineLevel() const;
    bool HeroUpgradeCheck() const;
    bool HeroGuideCheck() const;
    void FreshCurInfo();
    // The set of a world's lines, or nullptr.
    UpgradeInfo* GetUpgradeInfo(int worldID) const;

    // Sum of the prices of levels 1..lv; levels come in groups that share one group price.
    static double GetMergeCost(UpgradeType type, int lv);
    // The price of each level of group `power`.
    static double GetCostPowerAdd(UpgradeType type, int power);

    float mulIncome = 1.0f;
    std::map<int, const RefWorldLevel*> worldLevelDic;
    int maxLevel = 6;
    std::map<int, std::unique_ptr<UpgradeInfo>> upgradeDic;
    UpgradeInfo* curInfo = nullptr;

    // Memos of the pure price functions.
    static inline std::unordered_map<UpgradeType, std::unordered_map<int, double>> costDic;
    static inline std::unordered_map<UpgradeType, std::unordered_map<int, double>> costPowerAddDic;

    // Message handlers.
    void OnWorldChange(const Args& objs);
    void OnUpgrade(const Args& objs);

private:
    friend class Singleton<UpgradeMgr>;
    UpgradeMgr() = default;

    static double ComputeMergeCost(UpgradeType type, int lv);
    // Mul of a level's row, 1 (logged) without one.
    float MulOf(int level) const;

    int m_WorldLevel = 0;

    Subscriptions subscriptions;
};
