// RefWorldLevel: one world level (stage) of the world-level table.
#pragma once

#include "data/RefBase.h"

#include <map>
#include <memory>
#include <string>

class RefWorldLevel : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefWorldLevel";
    static std::map<int, std::unique_ptr<RefWorldLevel>> cacheMap;

    int WorldLevel = 0;
    int UpgradeNum = 0;     // floor slots and land tiles of the level, and its Land target
    float Mul = 0.0f;       // multiplier of every payment at this level
    float GemMul = 0.0f;    // shown next to the gem icon of the level-up window
    double SpendCoin = 0.0; // gold to earn at this level before the next level-up
    double SpendGem = 0.0;  // gems to earn at this level before the next level-up

    // The cached row, or nullptr (logged) when the table has none for this key.
    static const RefWorldLevel* GetRef(int key);
    // Empties the cache (tests; the game loads once and never clears).
    static void Clear();

    std::string GetFirstKeyName() const override { return "WorldLevel"; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override;
    std::string_view GetTypeName() const override { return TypeName; }
};
