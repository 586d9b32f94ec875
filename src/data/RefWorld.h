// RefWorld: one world of the world table.
#pragma once

#include "data/RefBase.h"

#include <map>
#include <memory>
#include <string>

class RefWorld : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefWorld";
    static std::map<int, std::unique_ptr<RefWorld>> cacheMap;

    int WorldID = 0;
    std::string WorldName;
    std::string Desc;
    int Rate = 0;
    std::string Prefab;
    double Price = 0.0; // gold to unlock the world
    std::string Icon;   // sprite in the atlas "UI"

    // The cached row, or nullptr (logged) when the table has none for this key.
    static const RefWorld* GetRef(int key);
    // Empties the cache (tests; the game loads once and never clears).
    static void Clear();

    std::string GetFirstKeyName() const override { return "WorldID"; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override;
    std::string_view GetTypeName() const override { return TypeName; }
};
