// Fuzz harness: the tab-separated table parser and the row types reading its cells.
#include "FuzzSupport.h"

#include "data/D2TableMgr.h"
#include "data/RefFloor.h"
#include "data/RefUnits.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"

namespace
{
template <class Row> void Fill(const D2TableMgr::Table& table)
{
    Row::cacheMap.clear();
    D2TableMgr::LoadByTable(Row::cacheMap, table);
    Row::cacheMap.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const D2TableMgr::Table table = D2TableMgr::LoadTableByText("fuzz", FuzzText(data, size), 2, 3);
    Fill<RefWorld>(table);
    Fill<RefFloor>(table);
    Fill<RefUnits>(table);
    Fill<RefWorldLevel>(table);
    return 0;
}
