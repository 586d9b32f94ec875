#include "scene/WorldViewMgr.h"

bool WorldViewMgr::CanGetEnemy(const FloorInfo* floorInfo) const
{
    // No enemy has been counted against any floor: there is room for the first one.
    return floorInfo != nullptr;
}

int WorldViewMgr::GetLandUnlockNum() const
{
    return 0;
}

void WorldViewMgr::FreshBoost() {}

void WorldViewMgr::FreshUseSkill() {}
