/*
 * Caches the world-level rows in a static map that owns them, keyed by int. GetRef lends a pointer
 * that Clear invalidates, and reports an unknown key with nullptr, so callers must test the
 * result.
 */
#include "data/RefWorldLevel.h"

#include "engine/core/Log.h"

std::map<int, std::unique_ptr<RefWorldLevel>> RefWorldLevel::cacheMap;

const RefWorldLevel* RefWorldLevel::GetRef(int key)
{
    const auto found = cacheMap.find(key);
    if (found == cacheMap.end())
    {
        Log::Error("error RefWorldLevel key:" + std::to_string(key));
        return nullptr;
    }
    return found->second.get();
}

void RefWorldLevel::Clear()
{
    cacheMap.clear();
}

void RefWorldLevel::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    RefBase::LoadByLine(_value, _line);
    WorldLevel = GetInt("WorldLevel");
    UpgradeNum = GetInt("UpgradeNum");
    Mul = GetFloat("Mul");
    GemMul = GetFloat("GemMul");
    SpendCoin = GetDouble("SpendCoin");
    SpendGem = GetDouble("SpendGem");
}
