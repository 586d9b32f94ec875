/*
 * Plays one fight without a player and turns it into numbers. Run sets the hero's lines, builds
 * the board, unlocks a tile, sends the portal level and then steps the frame loop, looking at the
 * hero and the enemy list after each frame. What it learns about an enemy is kept in a Life under
 * the enemy's address until that enemy leaves the list. Times are therefore exact to one step, and
 * the sums become means only after the last frame.
 */
#include "BalanceRun.h"

#include "ModelBoot.h"

#include "core/Send.h"
#include "data/InstantiateMgr.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/HeroInfo.h"
#include "model/UpgradeItemInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldInfo.h"
#include "model/WorldMgr.h"
#include "scene/BezierMgr.h"
#include "scene/CameraMgr.h"
#include "scene/Enemy.h"
#include "scene/LandView.h"
#include "scene/WorldView.h"
#include "scene/WorldViewMgr.h"

#include <algorithm>
#include <any>
#include <map>
#include <vector>

namespace
{
// Times are seconds since the first frame, with -1 for "not yet"; real times start at one step, so
// the two cannot be confused. The counted flag keeps a dead enemy that stays listed for several
// frames from being counted as several kills.
struct Life
{
    float spawned = -1.0f;
    float touched = -1.0f;
    EnemyType type = EnemyType::Normal;
    bool counted = false;
};

// A player's first purchase on a new board: the first land tile that offers its unlock button.
void UnlockFirstLand(WorldView& view)
{
    // Comes before the search, which accepts only a tile whose unlock object is active.
    WorldViewMgr::Instance().ShowLandUI(nullptr);
    for (const auto& land : view.Lands())
    {
        if (!land->IsUnlock() && land->unlock && land->unlock->gameObject()->activeSelf() && land->btnUnlock)
        {
            land->btnUnlock->Press();
            return;
        }
    }
}
} // namespace

BalanceRun::Result BalanceRun::Run(const Setup& setup)
{
    Result result;
    // The hero reads its numbers from the upgrade lines when its view is set up.
    UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Power)->SetLevel(setup.power);
    UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Defence)->SetLevel(setup.defence);
    UpgradeMgr::Instance().GetUpgradeItem(UpgradeType::Health)->SetLevel(setup.health);

    ModelBoot::BuildBoard();

    WorldView* view = WorldViewMgr::Instance().CurrentView();
    WorldInfo* world = WorldMgr::Instance().GetCurrentWorldInfo();
    // Without a view or a world the result keeps its defaults, and the board is still taken down
    // below.
    if (view && world)
    {
        UnlockFirstLand(*view);
        Send::SendMsg(SendType::FloorUnlock, {std::any(setup.portalLevel)});
        // A reference, not a copy, so isOnReborn and hp show the hero's current state in each
        // frame.
        const HeroInfo& hero = *world->heroInfo;
        result.heroMaxHp = hero.maxHp;
        // Taken after the tile and the portal, so whatever they changed in the gold stays out of
        // goldEarned.
        const double goldAtStart = CurrencyMgr::Instance().Gold();

        std::map<const Enemy*, Life> lives;
        float fightSum = 0.0f;
        float lifeSum = 0.0f;
        float lastKill = 0.0f;
        bool wasDead = false;
        // Rounded to the nearest count: 600 s at 1/60 s may divide to just under 36000, and a bare
        // cast would drop a frame.
        const int frames = static_cast<int>(setup.seconds / setup.step + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            FrameLoop::RunFrame(setup.step);
            // Computed from the frame number instead of summed up, so rounding errors do not pile
            // up over thousands of frames.
            const float now = static_cast<float>(i + 1) * setup.step;
            // Counts only the change into rebirth; a rebirth lasting 180 frames is still one
            // death.
            if (hero.isOnReborn && !wasDead)
            {
                ++result.heroDeaths;
                if (result.firstDeath < 0.0f)
                {
                    result.firstDeath = now;
                }
            }
            wasDead = hero.isOnReborn;
            size_t alive = 0;
            for (Enemy* one : view->enemyList)
            {
                alive += one->IsDie() ? 0 : 1;
                // The first look at an enemy creates its Life with the defaults, which the next
                // test recognises as new.
                Life& life = lives[one];
                if (life.spawned < 0.0f)
                {
                    life.spawned = now;
                    life.type = one->Type();
                }
                // Keeps the first frame in the Attack state; later attacks do not move the start
                // of the fight.
                if (life.touched < 0.0f && one->State() == EnemyState::Attack)
                {
                    life.touched = now;
                }
                if (!life.counted && one->State() == EnemyState::Die)
                {
                    life.counted = true;
                    ++result.kills;
                    result.goldKills += life.type == EnemyType::Gold ? 1 : 0;
                    // lastKill starts at 0, so the first gap runs from the start of the fight.
                    result.longestGap = std::max(result.longestGap, now - lastKill);
                    lastKill = now;
                    // An enemy killed before it ever attacked is a kill but not a fight. One that
                    // attacks at 10.0 s and dies at 12.5 s adds 2.5 s.
                    if (life.type == EnemyType::Normal && life.touched >= 0.0f)
                    {
                        const float fight = now - life.touched;
                        // The first fight has to set the minimum outright, because the initial 0
                        // would win every comparison.
                        result.fightMin = result.fights == 0 ? fight : std::min(result.fightMin, fight);
                        result.fightMax = std::max(result.fightMax, fight);
                        fightSum += fight;
                        lifeSum += now - life.spawned;
                        ++result.fights;
                    }
                }
            }
            result.mostAlive = std::max(result.mostAlive, alive);
            // Enemies that left the board are forgotten (a new one may reuse the address).
            for (auto it = lives.begin(); it != lives.end();)
            {
                // Compares addresses only and never follows the key, which may point to an enemy
                // that is gone. A stale entry with counted set would hide the kill of a new enemy
                // at the same address.
                const bool listed = std::find(view->enemyList.begin(), view->enemyList.end(), it->first) !=
                                    view->enemyList.end();
                it = listed ? std::next(it) : lives.erase(it);
            }
        }
        // Adds the stretch after the last kill: with the last one at 570 s of 600 it is 30 s, and
        // with none it is the whole run.
        result.longestGap = std::max(result.longestGap, setup.seconds - lastKill);
        if (result.fights > 0)
        {
            result.fightMean = fightSum / static_cast<float>(result.fights);
            result.lifeMean = lifeSum / static_cast<float>(result.fights);
        }
        result.goldEarned = CurrencyMgr::Instance().Gold() - goldAtStart;
        result.heroHpAtEnd = hero.hp;
    }

    ModelBoot::TearDownBoard();
    return result;
}
