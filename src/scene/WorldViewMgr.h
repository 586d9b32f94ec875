// WorldViewMgr: the scene side of the world on screen, as far as the model asks the board questions.
#pragma once

#include "core/Singleton.h"

class FloorInfo;

// The board itself (the current world view with its lands, floors, enemies and hero) is not built
// yet, so there is never a current view: the answers below are those of an empty board on which no
// land tile is unlocked and no enemy is counted against any floor, and the refresh calls have
// nothing to refresh.
class WorldViewMgr : public Singleton<WorldViewMgr>
{
public:
    // May the floor send another normal enemy? True while the board holds fewer than the floor's
    // maxEnemyNum of them; a floor that has never sent one on this board always may.
    bool CanGetEnemy(const FloorInfo* floorInfo) const;
    // Unlocked land tiles of the current view: 0 without one.
    int GetLandUnlockNum() const;
    // The hero and every enemy re-read the speed multiplier.
    void FreshBoost();
    // The hero starts or ends its skill spin.
    void FreshUseSkill();

private:
    friend class Singleton<WorldViewMgr>;
    WorldViewMgr() = default;
};
