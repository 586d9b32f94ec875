// FloorInfo: one portal slot of a world: its saved level and tile, production timer and payments.
#pragma once

#include <string>
#include <string_view>

class WorldInfo;

class FloorInfo
{
public:
    static constexpr std::string_view UNLOCK = "Unlock";
    static constexpr std::string_view LEVEL = "Level";
    static constexpr std::string_view INDEX = "Index";
    static constexpr float BASE_SPEED = 0.55f;
    // Far beyond any board; keeps arithmetic on a saved index from overflowing.
    static constexpr int MaxIndex = 9999;
    static constexpr int MaxFactorSteps = 1000;
    static constexpr float BASE_DATA_MUL = 1.0f;

    // Loads the slot's saved level, unlock flag and tile index (under the current world level).
    FloorInfo(WorldInfo* world, int floorID);

    // The production timer, advanced by frame time x mul (the speed multiplier of the boosts).
    void Update(float mul);
    // Puts a portal on this slot: lv, or one level up when lv is 0.
    void FloorUnlock(int lv);
    // End of the merge animation of the surviving floor.
    void MergeSuccess();
    // Empties a floor consumed by a merge.
    void MergeReset(bool canFresh);
    // Empties the floor under the new world level's keys.
    void WorldUpgrade();
    // The world is left: any merge is over and the timer starts again.
    void WorldChange();
    // Reads level, unlock and tile again from the save of the current world level.
    void ReloadSaved();
    // Takes 1 + the current Income level as revenue factor, then refreshes the payments.
    void RefreshProfit();
    // Recomputes the cached production time, payments and enemy capacity.
    void Fresh();

    double GetGain() const;
    double GetGem() const;
    // Products over the levels 2..lv: x2 (gold) or x4 (gems) on multiples of 3, else x3 or x5.
    static double CountGain(int lv);
    static double CountGem(int lv);
    // Nominal rates, ignoring boosts and capacity; 0 for a slot that never held a portal.
    double GetPerSecondIncome() const;
    double GetPerGemIncome() const;
    bool IsMax() const { return m_Level == maxLevel; }
    // Health and swing damage of this level's enemies (0, logged, without a table row).
    float GetHP() const;
    float GetDamage() const;

    bool Unlock() const { return m_Unlock; }
    void SetUnlock(bool value);
    int Level() const { return m_Level; }
    void SetLevel(int value);
    int index() const { return m_Index; }
    void SetIndex(int value);
    float productTime() const { return m_productTime; }
    void SetProductTime(float value) { m_productTime = value; }
    float curTime() const { return m_curTime; }
    void SetCurTime(float value) { m_curTime = value; }

    // "WorldLevel_{level}_Floor{FloorID}_{tag}": floors are kept per world level, not per world.
    std::string GetSaveKey(std::string_view tag) const;

    WorldInfo* worldInfo = nullptr;
    int FloorID = 0;
    double gain = 0.0;
    double gem = 0.0;
    float ConveyorSpeedMul = 1.0f;
    float productPriceMul = 2.0f;
    float efficiencyMul = 1.0f;
    float revenueMul = 1.0f;
    int maxLevel = 9;
    bool hasMerge = false;
    bool isOnMerge = false;
    int maxEnemyNum = 1;
    int minEnemyNum = 1;
    int maxNum = 4;
    // Above 0: every portal's cap of living enemies, whatever its level (benchmarks load the board
    // with it).
    static inline int enemyCapOverride = 0;

private:
    // The timer fired: ask the scene for room, produce if there is.
    void CutDown();
    void Produce();

    bool m_Unlock = false;
    int m_Level = 0;
    int m_Index = -1;
    float m_productTime = 0.0f;
    float m_curTime = 0.0f;
};
