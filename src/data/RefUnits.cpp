/*
 * Caches the unit rows and gives ToolMgr the text for a unit index. UnitText is registered during
 * static initialisation, before any row is loaded, and answers with an empty text while the cache
 * is empty.
 */
#include "data/RefUnits.h"

#include "core/ToolMgr.h"
#include "engine/core/Log.h"

#include <cstdint>

std::map<int, std::unique_ptr<RefUnits>> RefUnits::cacheMap;

namespace
{
// The abbreviated numbers take their unit texts from this table (ToolMgr::GetUnit).
[[maybe_unused]] const bool unitTextInstalled = (ToolMgr::SetUnitText(&RefUnits::UnitText), true);
} // namespace

const RefUnits* RefUnits::GetRef(int key)
{
    const auto found = cacheMap.find(key);
    if (found == cacheMap.end())
    {
        Log::Error("error RefUnits key:" + std::to_string(key));
        return nullptr;
    }
    return found->second.get();
}

std::string RefUnits::UnitText(int Units)
{
    // With 4 rows, indexes 1 to 3 pass and read keys 0 to 2; index 4 gives an empty text.
    if (Units < 1 || static_cast<int64_t>(cacheMap.size()) <= Units)
    {
        return {};
    }
    const RefUnits* unit = GetRef(Units - 1);
    return unit ? unit->Part : std::string();
}

void RefUnits::Clear()
{
    cacheMap.clear();
}

void RefUnits::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    RefBase::LoadByLine(_value, _line);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
}
