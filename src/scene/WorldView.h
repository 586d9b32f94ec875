// WorldView: the board of one world: land tiles, the floors on them, the hero, the living enemies and their
// effects.
#pragma once

#include "engine/core/Object.h"
#include "model/CurrencyType.h"
#include "model/EnemyType.h"
#include "scene/FXType.h"
#include "scene/HeroState.h"
#include "scene/IWorldView.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class Enemy;
class FloorInfo;
class FloorView;
class FxDamageProxy;
class FxEarnProxy;
class GameObject;
class HeroView;
class LandView;
class Transform;
class WorldInfo;

// Wraps one instance of a world board "Prefab/World/World_<level>", whose children are "Enemy" (the
// parent of spawned enemies), "Hero" (the hero's anchor) and "Land" (the tiles, in land index order).
// Built by SetData each time its world becomes current, torn down by ClearData when it is left.
class WorldView : public IWorldView
{
public:
    explicit WorldView(GameObject* itemGO);
    ~WorldView() override;
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // Lands, floors (without dust) and hero, then the root is shown.
    void SetData(WorldInfo* worldInfo);
    // Hides the root, returns floors, enemies and hero, forgets every tile and count.
    void ClearData();
    // Floors, enemies and hero, once per frame, while the root is shown and a floor is unlocked.
    void Update(float mul);

    // Shows every floor whose level is above 0 that is not on the board yet; only purchases
    // (isStart false) raise dust.
    void FloorUnlock(bool isStart);
    void CreateProduct(int floorID, EnemyType enemyType);
    // One enemy of the floor's level at its portal's spawn point.
    void GetEnemy(FloorInfo* floorInfo, EnemyType enemyType);
    // Fewer living normal enemies of the floor than its capacity (a floor never counted: true).
    bool CanGetEnemy(const FloorInfo* floorInfo) const;
    void Reborn();
    void OnHeroUpgradeOpen();
    void FreshBoost();
    void Merge(int mergeOnFloorID, int mergeFloorID);
    void FreshMerge(int floorID, int resetFloorID);
    void OnFloorUpgrade(int floorID);

    // Land-unlock mode: at world level 1 with fewer than guideLandNum tiles unlocked only the first
    // locked tile offers its button, otherwise every locked tile does.
    void ShowLandUI(std::function<bool()> action);
    void HideLandUI();
    int GetUnlockLandNum() const;
    void OnLandUnlock(LandView* landView);
    // The dust of a floor arriving on a tile, back to the pool 3 s later (at the speed multiplier).
    void GetDust(Transform* parent);

    // IWorldView: what the enemies, the hero and the floating texts ask of the board.
    glm::vec3 GetHeroPos() const override;
    HeroState GetHeroState() const override;
    void OnEnmeyDie(Enemy* enemy) override;
    void RemoveEnemy(Enemy* enemy) override;
    void OnHeroDie() override;
    void ShowDamage(float damage, Transform* damageCount) override;
    void ShowEarn(double gain, Transform* coinCount, CurrencyType type) override;
    void HideDamage(FxDamageProxy* fxDamageProxy) override;
    void HideEarn(FxEarnProxy* fxEarnProxy) override;
    void GetFX(FXType fXType, Transform* parent, const glm::vec3& pos, EnemyType enemyType) override;

    // Read access for the dump and tests.
    const std::vector<std::unique_ptr<LandView>>& Lands() const { return lands; }
    int EnemyCount(const FloorInfo* floorInfo) const;
    // Enemies out on the board and not yet dead, over every floor.
    int LivingEnemies() const;
    // Enemies sent and killed since the view was made (the frame benchmark reads them).
    int64_t SpawnCount() const { return spawnCount; }
    int64_t KillCount() const { return killCount; }
    FloorView* GetFloorView(int floorID) const;

    WeakRef<GameObject> itemGO;
    WeakRef<Transform> Trans;
    WorldInfo* worldInfo = nullptr;
    std::map<int, std::unique_ptr<FloorView>> floorDic;
    WeakRef<Transform> enemy;
    WeakRef<Transform> hero;
    WeakRef<Transform> land;
    // The texts showing now; a text whose object went away reads as null.
    std::vector<WeakRef<FxEarnProxy>> earnProxyList;
    std::vector<WeakRef<FxDamageProxy>> damageList;
    // A busy board keeps its floating numbers readable: rewards of one kind paid in the same frame
    // show as one text, and past these counts the oldest text goes when a new one comes.
    static constexpr size_t MaxEarnTexts = 6;
    static constexpr size_t MaxDamageTexts = 8;
    struct FrameEarn
    {
        WeakRef<FxEarnProxy> text;
        int64_t frame = -1;
        double amount = 0.0;
    };
    FrameEarn frameEarn[2]; // gold, gems
    std::vector<Enemy*> enemyList;
    std::unique_ptr<HeroView> heroView;
    std::vector<LandView*> landList;
    std::vector<LandView*> unlockLandList;
    glm::vec3 offset{0.0f, -1.0f, 0.0f};
    std::map<int, LandView*> standByDic;
    std::unordered_map<const FloorInfo*, int> enemyDic;
    glm::vec3 dustOffset{0.0f, 0.12f, 0.0f};
    glm::vec3 rotOffset{0.0f, 180.0f, 0.0f};
    int guideLandNum = 3;
    float moveTime = 1.0f;
    int16_t normalMinNum = 4;
    int16_t normalMaxNum = 8;
    int16_t goldMinNum = 12;
    int16_t goldMaxNum = 24;

private:
    void LandInit();
    void HeroInit();
    // Parks enough copies of the enemies the floors send and of the bursts of a fight, so that no
    // spawn copies a template mid-game.
    void WarmPools();
    void CreateFloor(int floorID, bool isStart);
    // The free tile of that index, taken out of standByDic (nullptr when it is not free).
    LandView* GetLand(int index);
    // A random free tile, taken out of standByDic (nullptr when none is free).
    LandView* GetRandomLand();
    // Enemies and floors that ended are freed here, outside their own calls.
    void FreeRetired();
    // Lets the floating texts and bursts of this view forget it before it goes away.
    void ReleaseEffects();

    std::vector<std::unique_ptr<LandView>> lands;
    std::vector<std::unique_ptr<Enemy>> ownedEnemies;
    std::vector<std::unique_ptr<Enemy>> retiredEnemies;
    // Wrappers kept with their parked objects: a copy handed out again is wrapped by its own. A
    // wrapper taken leaves an empty place until the next retirement closes the list up.
    std::vector<std::unique_ptr<Enemy>> spareEnemies;
    // The wrapper kept for `go`, or a new one.
    std::unique_ptr<Enemy> WrapperFor(GameObject* go);
    // "Material/Enemy_<level>", made once per level.
    const std::string& EnemyMaterial(int level);
    std::map<int, std::string> enemyMaterials;
    std::vector<std::unique_ptr<HeroView>> retiredHeroes;
    std::vector<Enemy*> stepping;
    int64_t spawnCount = 0;
    int64_t killCount = 0;
    // Enemies and delayed returns reach the view only while it lives.
    std::shared_ptr<WorldView*> alive;
};
