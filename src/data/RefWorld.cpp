/*
 * Caches the world table's rows in a static map that owns them and hands them out read-only;
 * pointers from GetRef are valid only until Clear.
 */
#include "data/RefWorld.h"

#include "engine/core/Log.h"

std::map<int, std::unique_ptr<RefWorld>> RefWorld::cacheMap;

const RefWorld* RefWorld::GetRef(int key)
{
    const auto found = cacheMap.find(key);
    if (found == cacheMap.end())
    {
        Log::Error("error RefWorld key:" + std::to_string(key));
        return nullptr;
    }
    return found->second.get();
}

void RefWorld::Clear()
{
    cacheMap.clear();
}

void RefWorld::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    RefBase::LoadByLine(_value, _line);
    WorldID = GetInt("WorldID");
    WorldName = GetString("WorldName");
    Desc = GetString("Desc");
    // Here the column and field names differ: GrindRate fills Rate.
    Rate = GetInt("GrindRate");
    Prefab = GetString("Prefab");
    Price = GetDouble("Price");
    Icon = GetString("Icon");
}
