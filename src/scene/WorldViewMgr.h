// WorldViewMgr: owner of the board on screen: one world view per visited world, the model's messages turned
// into board changes, and the few questions the model, the actors and the windows ask of the board.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Singleton.h"
#include "core/Subscriptions.h"
#include "model/CurrencyType.h"
#include "model/UpgradeType.h"
#include "scene/HeroState.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class FloorInfo;
class Transform;
class WorldInfo;
class WorldView;

// The world boards are instances of "Prefab/World/World_<world level>": every world of one level
// shares the layout. A view left by a world change is kept (root hidden) and reused on return; a
// world level-up forgets every view, so each world gets the new level's board on its next visit.
class WorldViewMgr : public Singleton<WorldViewMgr>
{
public:
    using Args = BroadcastCallBack::Args;

    // Builds the current world's board, then listens to the model.
    void Init();
    // Tears the current board down, stops listening and forgets every view (the game never calls it).
    void Clear();
    void InitMsg();
    void ClearMsg();
    // The current board's enemies and hero, at the speed multiplier.
    void Update();

    // May the floor send another normal enemy? Without a board there is room.
    bool CanGetEnemy(const FloorInfo* floorInfo) const;
    void ShowDamage(float damage, Transform* damageCount);
    void ShowEarn(double gain, Transform* coinCount, CurrencyType type);
    void EquipFind(const std::vector<Transform*>& equipList, UpgradeType upgradeType);
    // Land-unlock mode on and off; each ends with OnUnlockLand [true] or [false] for the camera.
    void ShowLandUI(std::function<bool()> action);
    void HideLandUI();
    // Unlocked land tiles of the current board (0 without one).
    int GetLandUnlockNum() const;
    void FreshBoost();
    void OnHeroUpgrade();
    void FreshUseSkill();
    HeroState GetHeroState() const;

    // The board on screen, and the one kept for a world (nullptr when none).
    WorldView* CurrentView() const { return currentWorldView; }
    WorldView* ViewOf(int worldID) const;

    WorldView* currentWorldView = nullptr;
    std::map<int, std::unique_ptr<WorldView>> worldViewDic;
    WorldInfo* worldInfo = nullptr;
    bool isIn = false;
    bool isWorldChange = false;
    int preWorldID = 0;

    // Message handlers.
    void WorldChange(const Args& o);
    void FloorUnlock(const Args& o);
    void CreateProduct(const Args& o);
    void Merge(const Args& o);
    void FreshMerge(const Args& o);
    void OnFloorUpgrade(const Args& o);
    void GetEnemy(const Args& o);
    void WorldUpgrade(const Args& o);
    void OnHeroUpgradeOpen(const Args& o);
    void Reborn(const Args& o);
    void RecoveryShield(const Args& o);
    void HeroUpgrade(const Args& o);

private:
    friend class Singleton<WorldViewMgr>;
    WorldViewMgr();
    ~WorldViewMgr();

    void InitWorld();
    WorldView* CreateView(WorldInfo* _worldInfo, int worldID, bool isShowAnim, bool isRight,
                          const std::function<void()>& action);
    // Views dropped by a level-up while one of their calls may still be on the stack.
    std::vector<std::unique_ptr<WorldView>> dropped;
    Subscriptions subscriptions;
};
