// WorldMgr: every world, the current one and its per-frame drive, and the earnings since the last level-up.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"
#include "model/WorldInfo.h"

#include <map>
#include <memory>
#include <string_view>

class RefWorld;
class RefWorldLevel;

class WorldMgr : public Singleton<WorldMgr>
{
public:
    using Args = BroadcastCallBack::Args;

    static constexpr std::string_view CURRENTWORLDID = "CurrentWorldID";
    static constexpr std::string_view EARNCOIN = "EarnCoin";
    static constexpr std::string_view EARNGEM = "EarnGem";

    // Reads the current world and the earnings, registers the handlers, builds every world.
    void Init();
    // Unregisters the handlers and drops every world (a fresh Init builds them again).
    void Clear();
    void InitWorld();
    void InitMsg();
    void ClearMsg();
    // The current world's floors and hero, unless the hero upgrade window holds the board still.
    void Update();

    const std::map<int, std::unique_ptr<WorldInfo>>& WorldDic() const { return worldDic; }
    int currentWorldID() const { return m_currentWorldID; }
    void SetCurrentWorldID(int value);
    double EarnCoin() const { return m_EardCoin; }
    // Saves, then sends OnEarnChange [].
    void SetEarnCoin(double value);
    double EarnGem() const { return m_EarnGem; }
    void SetEarnGem(double value);

    WorldInfo* GetCurrentWorldInfo() const;
    WorldInfo* GetWorldInfoFromID(int worldID) const;
    int GetCurWorldID() const { return m_currentWorldID; }
    // Every world-level row by level, as the current world holds them.
    const std::map<int, const RefWorldLevel*>& GetCurRefWorld() const;
    void FloorInit();
    void FreshProfit();
    void FreshSecondIncome();
    double FactorysPerSecondIncome() const;
    double FactorysPerGem() const;
    int GetFloorUnlockNum() const;
    bool FloorUnlockFinish() const;
    bool CanMerge();
    void Merge();
    bool GetGoldEnemy();
    float GetHeroShield() const;
    // Makes another world current: its floors are built and priced before WorldChange is sent.
    void ChangeWorld(int worldID);
    // The merge lock around a bought merge: taken by the upgrade panel before the purchase, given
    // back at once when the purchase is refused (else 0.6 s after the merge).
    void LockMerge() { isOnMerge = true; }
    void UnlockMerge() { isOnMerge = false; }

    // The merge lock (LockMerge, UnlockMerge).
    bool isOnMerge = false;
    // True while the hero upgrade window is open: the board stands still.
    bool isOnHeroUpgrade = false;
    bool isShowLandUI = false;

    // Message handlers.
    void FloorUnlock(const Args& objs);
    void WorldUpgrade(const Args& objs);
    void OnHeroUpgradeOpen(const Args& objs);
    void HeroUpgrade(const Args& objs);

private:
    friend class Singleton<WorldMgr>;
    WorldMgr() = default;

    std::map<int, std::unique_ptr<WorldInfo>> worldDic;
    int m_currentWorldID = 1;
    std::map<int, const RefWorld*> refWorldDic;
    double m_EardCoin = 0.0;
    double m_EarnGem = 0.0;

    Subscriptions subscriptions;
};
