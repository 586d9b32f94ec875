#include "data/RefUnits.h"

#include "engine/core/Log.h"

std::map<int, std::unique_ptr<RefUnits>> RefUnits::cacheMap;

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
