// RefFloor: one portal level of the floor table: the enemies it sends out.
#pragma once

#include "data/RefBase.h"

#include <map>
#include <memory>
#include <string>

class RefFloor : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefFloor";
    static std::map<int, std::unique_ptr<RefFloor>> cacheMap;

    int Level = 0;
    int FloorID = 0;
    int HP = 0;  // health of an enemy from a portal of this level
    int ATK = 0; // damage of one of its swings

    // The cached row, or nullptr (logged) when the table has none for this key.
    static const RefFloor* GetRef(int key);
    // Empties the cache (tests; the game loads once and never clears).
    static void Clear();

    std::string GetFirstKeyName() const override { return "Level"; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override;
    std::string_view GetTypeName() const override { return TypeName; }
};
