// BaseRefDataMgr: singleton base of the table loaders; reads one table into a row type's cache.
#pragma once

#include "core/Singleton.h"
#include "data/D2TableMgr.h"
#include "data/LocalAssetMgr.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

template <class T> class BaseRefDataMgr : public Singleton<T>
{
public:
    // Table loads requested and not yet turned into rows; 0 once every table is in.
    inline static int pendings = 0;

    // Synchronous: the cache is filled (or left empty for a missing table) before this returns.
    template <class TKey, class TValue>
    static void LoadGeneric(std::map<TKey, std::unique_ptr<TValue>>& cache)
    {
        ++pendings;
        const std::string name = D2TableMgr::TableNameOf(TValue::TypeName);
        Log::Info(fmt::format("LoadTable:<{0}> start ...", name));
        LocalAssetMgr::Instance().Load_RefData(name,
                                               [&cache](const TextAsset* resource)
                                               {
                                                   const D2TableMgr::Table table =
                                                       D2TableMgr::LoadTable(resource, 2, 3);
                                                   if (D2TableMgr::LoadByTable(cache, table))
                                                   {
                                                       --pendings;
                                                   }
                                               });
    }
};
