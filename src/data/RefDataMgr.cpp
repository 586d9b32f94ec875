/*
 * Fills the static row caches of four reference tables, one LoadGeneric call of the base class per
 * table, with int keys.
 */
#include "data/RefDataMgr.h"

#include "data/RefFloor.h"
#include "data/RefUnits.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"

void RefDataMgr::InitBasic()
{
    LoadGeneric<int, RefWorld>(RefWorld::cacheMap);
    LoadGeneric<int, RefFloor>(RefFloor::cacheMap);
    LoadGeneric<int, RefUnits>(RefUnits::cacheMap);
    LoadGeneric<int, RefWorldLevel>(RefWorldLevel::cacheMap);
}
