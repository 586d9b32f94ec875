/*
 * Caches the floor table's rows in a static map that owns them; a pointer from GetRef dangles once
 * Clear has run.
 */
#include "data/RefFloor.h"

#include "engine/core/Log.h"

std::map<int, std::unique_ptr<RefFloor>> RefFloor::cacheMap;

const RefFloor* RefFloor::GetRef(int key)
{
    const auto found = cacheMap.find(key);
    if (found == cacheMap.end())
    {
        Log::Error("error RefFloor key:" + std::to_string(key));
        return nullptr;
    }
    return found->second.get();
}

void RefFloor::Clear()
{
    cacheMap.clear();
}

void RefFloor::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    // The getters below take only a column name, so the base call that receives the row goes
    // first.
    RefBase::LoadByLine(_value, _line);
    Level = GetInt("Level");
    FloorID = GetInt("FloorID");
    HP = GetInt("HP");
    ATK = GetInt("ATK");
}
