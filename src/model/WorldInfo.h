// WorldInfo: one world: its floor slots, merges, new floors, income rates, gold enemies and hero.
#pragma once

#include "model/UpgradeType.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FloorInfo;
class HeroInfo;
class RefWorld;
class RefWorldLevel;

class WorldInfo
{
public:
    static constexpr std::string_view ISUNLOCK = "IsUnlock";
    static constexpr std::string_view BLOCKNUM = "BlockNum";
    // Seconds a merge keeps the world locked.
    static constexpr float MergeLockSeconds = 0.6f;
    // Far beyond any board; keeps arithmetic on a saved count from overflowing.
    static constexpr int MaxBlockNum = 9999;

    // No floors yet: FloorInit creates them when the world becomes current.
    WorldInfo(int worldID, const RefWorld* row);
    ~WorldInfo();
    WorldInfo(const WorldInfo&) = delete;
    WorldInfo& operator=(const WorldInfo&) = delete;

    void InitWorldLevel();
    void Init();
    // Creates the slots the current world level has and this world lacks; slots are never removed.
    void FloorInit();
    void Update(float mul);
    void FreshPerSecondIncome();
    int GetFloorUnlockNum() const;
    // The first empty slot gets a level-1 portal.
    void FloorUnlock();
    // The first empty slot gets a portal of unlockLevel.
    void ADUnlock(int unlockLevel);
    // True when no further floor can be placed on the unlocked land tiles of the board on screen.
    bool FloorUnlockFinish() const;
    // The same rule for a given number of unlocked land tiles.
    bool FloorUnlockFinish(int unlockLandNum) const;
    // True as soon as three mergeable floors share a level; fills levelDic.
    bool CanMerge();
    // Merges three floors of the first level that reached three in the last CanMerge.
    void Merge();
    // Ends the merge lock.
    void FreshMerge();
    void RefreshProfit();
    void WorldChange();
    void WorldUpgrade();
    // A world that is not on screen at a level-up: its floors become the new level's saved ones.
    void ReloadFloors();
    void HeroUpgrade(UpgradeType upgradeType);
    // Sends a gold enemy out of a randomly drawn unlocked floor; false when none was drawn.
    bool GetGoldEnemy();
    float GetHeroShield() const;

    double FloorsPerSecondIncome() const { return m_FloorsPerSecondIncome; }
    double FloorsPerGemIncome() const { return m_FloorsPerGemIncome; }
    bool IsUnlock() const { return m_IsUnlock; }
    int BlockNum() const { return m_BlockNum; }
    // The floor with that ID, or nullptr.
    FloorInfo* GetFloor(int floorID) const;

    // "World_{worldID}_{tag}".
    std::string GetSaveKey(std::string_view tag) const;

    int worldID = 0;
    const RefWorld* refWorld = nullptr;
    // Ascending FloorID; floors are never removed.
    std::map<int, FloorInfo*> floorDic;
    std::vector<std::unique_ptr<FloorInfo>> floorList;
    bool isOnMerge = false;
    std::unique_ptr<HeroInfo> heroInfo;
    std::map<int, const RefWorldLevel*> worldLevelDic;
    // Floor level -> count, in the order the levels were first met by the last CanMerge.
    std::vector<std::pair<int, int>> levelDic;

private:
    bool m_IsUnlock = false;
    int m_BlockNum = 0;
    double m_FloorsPerSecondIncome = 0.0;
    double m_FloorsPerGemIncome = 0.0;
    // The delayed end of a merge must not reach a world that is gone.
    std::shared_ptr<WorldInfo*> alive;
};
