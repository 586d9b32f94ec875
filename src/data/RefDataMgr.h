// RefDataMgr: loads the game's four reference tables at start-up.
#pragma once

#include "data/BaseRefDataMgr.h"

class RefDataMgr : public BaseRefDataMgr<RefDataMgr>
{
public:
    // "world", "floor", "units", "worldlevel", in this order.
    void InitBasic();

private:
    friend class Singleton<RefDataMgr>;
    RefDataMgr() = default;
};
