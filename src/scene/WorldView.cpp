#include "scene/WorldView.h"

#include "core/CoDelegator.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "data/ObjectPool.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "model/ADTimeMgr.h"
#include "model/CurrencyMgr.h"
#include "model/FloorInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldInfo.h"
#include "scene/CameraMgr.h"
#include "scene/Enemy.h"
#include "scene/FloorView.h"
#include "scene/FxDamageProxy.h"
#include "scene/FxEarnProxy.h"
#include "scene/HeroView.h"
#include "scene/LandView.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
// How long a burst stays before it goes back to the pool, and the dust before the speed multiplier.
constexpr float FxTime = 1.0f;
const std::string GoldMaterial = "Material/Gold";
constexpr float DustTime = 3.0f;

Transform* Child(GameObject* go, std::string_view path)
{
    Transform* found = go ? go->transform()->Find(path) : nullptr;
    if (go && !found)
    {
        Log::Error(fmt::format("WorldView: {0} has no child \"{1}\"", go->name, path));
    }
    return found;
}

glm::quat CameraRotation()
{
    Camera* camera = CameraMgr::Instance().cam.Get();
    return camera ? camera->transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Routine RecoverAfter(WeakRef<GameObject> ref, float seconds)
{
    co_await WaitForSeconds{seconds};
    if (GameObject* object = ref.Get())
    {
        InstantiateMgr::Instance().RecoveryObject(object);
    }
}

// Back to the board's pool after `seconds` of game time, unless something else took it back first.
// A routine of its own rather than a delayed callback: one starts on every blow, and its frame is
// reused where a callback would allocate.
void RecoverLater(GameObject* go, float seconds)
{
    CoDelegator::StartRoutine(RecoverAfter(WeakRef<GameObject>(go), seconds));
}
} // namespace

WorldView::WorldView(GameObject* _itemGO) : itemGO(_itemGO), alive(std::make_shared<WorldView*>(this))
{
    if (_itemGO)
    {
        Trans = _itemGO->transform();
    }
    enemy = Child(_itemGO, "Enemy");
    hero = Child(_itemGO, "Hero");
    land = Child(_itemGO, "Land");
}

WorldView::~WorldView()
{
    ReleaseEffects();
}

void WorldView::SetData(WorldInfo* _worldInfo)
{
    worldInfo = _worldInfo;
    LandInit();
    FloorUnlock(true);
    HeroInit();
    WarmPools();
    if (GameObject* root = itemGO.Get())
    {
        root->SetActive(true);
    }
}

void WorldView::WarmPools()
{
    if (!worldInfo)
    {
        return;
    }
    // Handing out a copy refills the pool while one is left, so two spares above the board's need.
    constexpr int spares = 2;
    std::map<int, int> enemiesPerLevel;
    int enemies = 0;
    for (const auto& [floorID, floorInfo] : worldInfo->floorDic)
    {
        if (floorInfo->Level() > 0)
        {
            enemiesPerLevel[floorInfo->Level()] += floorInfo->maxEnemyNum;
            enemies += floorInfo->maxEnemyNum;
        }
    }
    // A floor refills as soon as one dies, while the fallen still lie there: twice the living.
    for (const auto& [level, count] : enemiesPerLevel)
    {
        const std::string name = fmt::format("Enemy_{0}", level);
        InstantiateMgr::Instance().WarmObjectPool("Enemy", name, 2 * count + spares);
        Material::Load(EnemyMaterial(level)); // read now, not at the first draw
        // Each parked copy gets its wrapper now, not at its first spawn.
        for (const WeakRef<GameObject>& parked : InstantiateMgr::Instance().ObjectPoolDic[name])
        {
            GameObject* go = parked.Get();
            const bool wrapped =
                std::any_of(spareEnemies.begin(), spareEnemies.end(),
                            [go](const std::unique_ptr<Enemy>& e) { return e && e->Object() == go; });
            if (go && !wrapped)
            {
                spareEnemies.push_back(std::make_unique<Enemy>(go, this));
            }
        }
    }
    // The lists an enemy passes through between lives keep room for all of them.
    const size_t wrappers = spareEnemies.size() + ownedEnemies.size();
    spareEnemies.reserve(wrappers);
    ownedEnemies.reserve(wrappers);
    retiredEnemies.reserve(wrappers);
    enemyList.reserve(wrappers);
    stepping.reserve(wrappers);
    if (heroView)
    {
        heroView->ReserveReach(wrappers);
    }
    Material::Load(GoldMaterial); // the gold enemy comes on a timer, mid-fight
    // The hero's grave: a crowd that overwhelms the hero must not make the board read and copy its
    // template in the frame the hero falls.
    InstantiateMgr::Instance().WarmObjectPool("Cemetery", "Cemetery", 1 + spares);
    // Each hit bursts for a second: the hero's blows (more than one a second) on everyone in its
    // reach, and every blow of those on the hero; a kill bursts coins and gems. The ring around the
    // hero holds a few dozen at most.
    constexpr int reach = 32;
    constexpr int hitsPerBurst = 3;
    const int ring = std::min(enemies, reach);
    // A hero that holds draws every living enemy to it, and then the bursts in flight grow with the
    // crowd: about two blood bursts and one shield burst a living enemy at ~140 living.
    InstantiateMgr::Instance().WarmObjectPool("Particle", std::string(FXTypeName(FXType::BloodFX)),
                                              std::max(hitsPerBurst * ring, 2 * enemies) + spares);
    const int shieldBursts = std::max(hitsPerBurst * ring, enemies) + spares;
    InstantiateMgr::Instance().WarmObjectPool("Particle", std::string(FXTypeName(FXType::ShieldFX)),
                                              shieldBursts);
    if (heroView)
    {
        // Every blow on the hero bursts under its body: as many in flight as shield bursts are warmed.
        heroView->ReserveHitBursts(static_cast<size_t>(shieldBursts));
    }
    for (FXType type : {FXType::CoinFX, FXType::GemFX})
    {
        InstantiateMgr::Instance().WarmObjectPool("Particle", std::string(FXTypeName(type)), ring + spares);
    }
    InstantiateMgr::Instance().WarmObjectPool("Particle", "hpCount",
                                              static_cast<int>(MaxDamageTexts) + spares);
    // Every burst goes back to its pool through a routine of its own: as many as can be in flight
    // start now on nothing and end at the next step, leaving their frames and runner entries for
    // the fight.
    const int bursts = std::max(hitsPerBurst * ring, 2 * enemies) + std::max(hitsPerBurst * ring, enemies) +
                       2 * (ring + spares);
    for (int i = 0; i < bursts; ++i)
    {
        RecoverLater(nullptr, 0.0f);
    }
    // The interface's pool: the reward texts over the board.
    for (const char* reward : {"coinCount", "gemCount"})
    {
        ObjectPool::Instance().Warm("Particle", reward, static_cast<int>(MaxEarnTexts) + spares);
    }
}

void WorldView::LandInit()
{
    lands.clear();
    Transform* landRoot = land.Get();
    if (!landRoot)
    {
        return;
    }
    for (int i = 0; i < landRoot->childCount(); ++i)
    {
        auto view = std::make_unique<LandView>(landRoot->GetChild(i)->gameObject(), i);
        if (view->IsUnlock())
        {
            unlockLandList.push_back(view.get());
            standByDic[i] = view.get();
        }
        else
        {
            landList.push_back(view.get());
        }
        view->SetData(this);
        lands.push_back(std::move(view));
    }
}

void WorldView::FloorUnlock(bool isStart)
{
    if (!worldInfo)
    {
        return;
    }
    for (const auto& [floorID, floorInfo] : worldInfo->floorDic)
    {
        if (floorInfo->Level() == 0)
        {
            continue;
        }
        auto found = floorDic.find(floorID);
        if (found == floorDic.end())
        {
            CreateFloor(floorID, isStart);
            continue;
        }
        FloorView* view = found->second.get();
        GameObject* floor = view->go.Get();
        if (floor && floor->activeSelf())
        {
            continue;
        }
        // A floor merged away earlier comes back on the tile it left.
        if (Transform* t = view->Trans.Get())
        {
            t->SetLocalPosition(offset);
            t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        if (!isStart && view->landView)
        {
            GetDust(view->landView->Rot.Get());
        }
        view->SetData(floorInfo, false);
        if (view->landView)
        {
            standByDic.erase(view->landView->index);
        }
    }
}

void WorldView::CreateFloor(int floorID, bool isStart)
{
    FloorInfo* floorInfo = worldInfo ? worldInfo->GetFloor(floorID) : nullptr;
    if (!floorInfo)
    {
        return;
    }
    const int index = floorInfo->index();
    LandView* landView = index < 0 ? GetRandomLand() : GetLand(index);
    if (!landView && index >= 0)
    {
        // The saved tile is gone or taken (an edited save, a smaller board): any free tile will do.
        Log::Warning(fmt::format("WorldView: floor {0} cannot return to land {1}; it takes a free one",
                                 floorID, index));
        landView = GetRandomLand();
    }
    if (!landView)
    {
        Log::Error(fmt::format("WorldView: no free land for floor {0}", floorID));
        return;
    }
    GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Floor", "Floor");
    if (!go)
    {
        standByDic[landView->index] = landView;
        return;
    }
    Transform* t = go->transform();
    t->SetParent(landView->Rot.Get(), false);
    t->SetLocalPosition(offset);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    auto view = std::make_unique<FloorView>(go, this, landView);
    FloorView* placed = view.get();
    floorDic[floorID] = std::move(view);
    placed->SetData(floorInfo, false);
    if (!isStart)
    {
        GetDust(landView->Rot.Get());
    }
}

LandView* WorldView::GetLand(int index)
{
    auto found = standByDic.find(index);
    if (found == standByDic.end())
    {
        return nullptr;
    }
    LandView* landView = found->second;
    standByDic.erase(found);
    return landView;
}

LandView* WorldView::GetRandomLand()
{
    if (standByDic.empty())
    {
        return nullptr;
    }
    const int r = Random::Range(0, static_cast<int>(standByDic.size()));
    auto it = std::next(standByDic.begin(), r);
    LandView* landView = it->second;
    standByDic.erase(it);
    return landView;
}

void WorldView::HeroInit()
{
    if (heroView)
    {
        retiredHeroes.push_back(std::move(heroView));
    }
    GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Hero", "Hero");
    if (!go || !worldInfo)
    {
        return;
    }
    Transform* t = go->transform();
    t->SetParent(hero.Get(), false);
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    heroView = std::make_unique<HeroView>(go, this);
    heroView->SetData(worldInfo->heroInfo.get());
}

void WorldView::ClearData()
{
    if (GameObject* root = itemGO.Get())
    {
        root->SetActive(false);
    }
    for (auto& [floorID, view] : floorDic)
    {
        view->ClearData();
        // The floor object goes back to the pool rather than staying hidden under its tile.
        if (GameObject* floor = view->go.Get())
        {
            InstantiateMgr::Instance().RecoveryObject(floor);
        }
    }
    while (!enemyList.empty())
    {
        Enemy* first = enemyList.front();
        first->ClearData();
        // An enemy that did not take itself out must not hold the loop.
        if (!enemyList.empty() && enemyList.front() == first)
        {
            RemoveEnemy(first);
        }
    }
    for (auto& view : lands)
    {
        view->ClearData();
    }
    if (heroView)
    {
        heroView->ClearData();
    }
    floorDic.clear();
    enemyList.clear();
    landList.clear();
    unlockLandList.clear();
    standByDic.clear();
    enemyDic.clear();
    lands.clear();
    FreeRetired();
}

void WorldView::Update(float mul)
{
    FreeRetired();
    GameObject* root = itemGO.Get();
    if (!root || !root->activeSelf() || !worldInfo || worldInfo->GetFloorUnlockNum() == 0)
    {
        return;
    }
    for (auto& [floorID, view] : floorDic)
    {
        view->Update(mul);
    }
    // An enemy that ends during its own step leaves the list; the ones after it still step once.
    // The copy reuses its storage: a steady frame allocates nothing. Newcomers join at the back, so
    // while nobody has left, each one is still where the copy found it and needs no search.
    stepping.assign(enemyList.begin(), enemyList.end());
    for (size_t i = 0; i < stepping.size(); ++i)
    {
        Enemy* one = stepping[i];
        if ((i < enemyList.size() && enemyList[i] == one) ||
            std::find(enemyList.begin(), enemyList.end(), one) != enemyList.end())
        {
            one->Update(mul);
        }
    }
    if (heroView)
    {
        heroView->Update(mul);
    }
}

void WorldView::FreeRetired()
{
    if (!retiredEnemies.empty())
    {
        // The places spawns emptied close up before the retired join the end.
        std::erase(spareEnemies, nullptr);
    }
    for (std::unique_ptr<Enemy>& retired : retiredEnemies)
    {
        if (retired->Object())
        {
            spareEnemies.push_back(std::move(retired));
        }
    }
    retiredEnemies.clear();
    retiredHeroes.clear();
}

void WorldView::CreateProduct(int floorID, EnemyType enemyType)
{
    auto found = floorDic.find(floorID);
    if (found == floorDic.end() || !found->second->floorInfo)
    {
        Log::Error(fmt::format("WorldView: no floor {0} on the board to send an enemy", floorID));
        return;
    }
    GetEnemy(found->second->floorInfo, enemyType);
}

void WorldView::GetEnemy(FloorInfo* floorInfo, EnemyType enemyType)
{
    if (!floorInfo)
    {
        return;
    }
    const int level = floorInfo->Level();
    auto found = floorDic.find(floorInfo->FloorID);
    FloorView* floorView = found == floorDic.end() ? nullptr : found->second.get();
    Transform* spawn = floorView ? floorView->spawnPos.Get() : nullptr;
    if (!spawn)
    {
        Log::Error(
            fmt::format("WorldView: floor {0} has no portal to send an enemy from", floorInfo->FloorID));
        return;
    }
    GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Enemy", fmt::format("Enemy_{0}", level));
    if (!go)
    {
        return;
    }
    Transform* t = go->transform();
    t->SetParent(enemy.Get(), false);
    t->SetPosition(spawn->position());
    t->SetRotation(spawn->rotation() * glm::quat(glm::radians(rotOffset)));
    const std::string& material = enemyType == EnemyType::Gold ? GoldMaterial : EnemyMaterial(level);
    if (auto* skin = Util::GetChildControl<SkinnedMeshRenderer>(go, "Enemy/Skin"))
    {
        skin->SetMaterial(material);
    }
    std::unique_ptr<Enemy> wrapped = WrapperFor(go);
    Enemy* spawned = wrapped.get();
    ownedEnemies.push_back(std::move(wrapped));
    enemyList.push_back(spawned);
    spawned->SetData(floorInfo, enemyType);
    ++spawnCount;
    if (enemyType == EnemyType::Normal)
    {
        enemyDic[floorInfo] += 1;
    }
}

const std::string& WorldView::EnemyMaterial(int level)
{
    auto [it, added] = enemyMaterials.try_emplace(level);
    if (added)
    {
        it->second = fmt::format("Material/Enemy_{0}", level);
    }
    return it->second;
}

std::unique_ptr<Enemy> WorldView::WrapperFor(GameObject* go)
{
    const auto wraps = [go](const std::unique_ptr<Enemy>& e) { return e && e->Object() == go; };
    // The spares stay in the order they were parked, as the pool hands its copies out oldest first:
    // the one wanted is mostly near the front. Its place is left empty (closed up when wrappers
    // retire), so a wave of spawns moves no other spare.
    if (auto kept = std::find_if(spareEnemies.begin(), spareEnemies.end(), wraps); kept != spareEnemies.end())
    {
        return std::move(*kept);
    }
    // A wrapper retired in this very frame is still in the list freed after it: taken from there.
    if (auto kept = std::find_if(retiredEnemies.begin(), retiredEnemies.end(), wraps);
        kept != retiredEnemies.end())
    {
        std::unique_ptr<Enemy> wrapper = std::move(*kept);
        retiredEnemies.erase(kept);
        return wrapper;
    }
    // Only a copy new to the pool gets here: the wrappers of destroyed objects go now.
    std::erase_if(spareEnemies, [](const std::unique_ptr<Enemy>& e) { return !e || !e->Object(); });
    return std::make_unique<Enemy>(go, this);
}

bool WorldView::CanGetEnemy(const FloorInfo* floorInfo) const
{
    if (!floorInfo)
    {
        return false;
    }
    auto found = enemyDic.find(floorInfo);
    return found == enemyDic.end() || found->second < floorInfo->maxEnemyNum;
}

int WorldView::EnemyCount(const FloorInfo* floorInfo) const
{
    auto found = enemyDic.find(floorInfo);
    return found == enemyDic.end() ? 0 : found->second;
}

int WorldView::LivingEnemies() const
{
    int living = 0;
    for (const auto& [floor, count] : enemyDic)
    {
        living += count;
    }
    return living;
}

FloorView* WorldView::GetFloorView(int floorID) const
{
    auto found = floorDic.find(floorID);
    return found == floorDic.end() ? nullptr : found->second.get();
}

void WorldView::RemoveEnemy(Enemy* one)
{
    auto listed = std::find(enemyList.begin(), enemyList.end(), one);
    if (listed != enemyList.end())
    {
        enemyList.erase(listed);
    }
    // The wrapper is freed on the next frame, outside whatever call of its own removed it.
    auto owned = std::find_if(ownedEnemies.begin(), ownedEnemies.end(),
                              [one](const std::unique_ptr<Enemy>& e) { return e.get() == one; });
    if (owned != ownedEnemies.end())
    {
        retiredEnemies.push_back(std::move(*owned));
        ownedEnemies.erase(owned);
    }
}

void WorldView::OnEnmeyDie(Enemy* one)
{
    if (!one)
    {
        return;
    }
    ++killCount;
    auto found = enemyDic.find(one->Floor());
    if (found != enemyDic.end())
    {
        found->second = std::max(found->second - 1, 0);
    }
    if (heroView)
    {
        heroView->OnEnemyDie(one);
    }
}

glm::vec3 WorldView::GetHeroPos() const
{
    if (heroView && heroView->Trans)
    {
        return heroView->Trans->position();
    }
    Transform* anchor = hero.Get();
    return anchor ? anchor->position() : glm::vec3(0.0f);
}

HeroState WorldView::GetHeroState() const
{
    return heroView ? heroView->State() : HeroState::None;
}

void WorldView::OnHeroDie()
{
    for (Enemy* one : std::vector<Enemy*>(enemyList))
    {
        one->OnHeroDie();
    }
}

void WorldView::Reborn()
{
    if (heroView)
    {
        heroView->ReBorn();
    }
    for (Enemy* one : std::vector<Enemy*>(enemyList))
    {
        one->OnHeroReborn();
    }
}

void WorldView::OnHeroUpgradeOpen()
{
    if (heroView)
    {
        heroView->OnHeroUpgradeOpen();
    }
    for (Enemy* one : std::vector<Enemy*>(enemyList))
    {
        one->OnHeroUpgradeOpen();
    }
}

void WorldView::FreshBoost()
{
    for (auto& [floorID, view] : floorDic)
    {
        view->FreshBoost();
    }
    if (heroView)
    {
        heroView->FreshBoost();
    }
    for (Enemy* one : std::vector<Enemy*>(enemyList))
    {
        one->FreshBoost();
    }
}

void WorldView::Merge(int mergeOnFloorID, int mergeFloorID)
{
    FloorView* target = GetFloorView(mergeOnFloorID);
    FloorView* merged = GetFloorView(mergeFloorID);
    if (!target || !merged)
    {
        Log::Error(fmt::format("WorldView: no floors {0} and {1} on the board to merge", mergeOnFloorID,
                               mergeFloorID));
        return;
    }
    merged->Merge(target);
    if (merged->landView)
    {
        standByDic[merged->landView->index] = merged->landView;
    }
}

void WorldView::FreshMerge(int floorID, int resetFloorID)
{
    FloorView* kept = GetFloorView(floorID);
    FloorView* reset = GetFloorView(resetFloorID);
    if (!kept || !reset)
    {
        return;
    }
    std::swap(kept->landView, reset->landView);
    kept->SetData(kept->floorInfo, false);
    reset->ClearData();
}

void WorldView::OnFloorUpgrade(int floorID)
{
    if (FloorView* view = GetFloorView(floorID))
    {
        view->FreshUpgrade();
    }
    WarmPools(); // a floor of a new level sends enemies of another template
}

void WorldView::ShowLandUI(std::function<bool()> action)
{
    if (UpgradeMgr::Instance().WorldLevel() == 1 && static_cast<int>(unlockLandList.size()) < guideLandNum)
    {
        if (!landList.empty())
        {
            landList.front()->ShowUnlockUI(std::move(action));
        }
        return;
    }
    for (LandView* view : landList)
    {
        view->ShowUnlockUI(action);
    }
}

void WorldView::HideLandUI()
{
    for (LandView* view : landList)
    {
        view->HideUnlockUI();
    }
}

int WorldView::GetUnlockLandNum() const
{
    return static_cast<int>(unlockLandList.size());
}

void WorldView::OnLandUnlock(LandView* landView)
{
    auto locked = std::find(landList.begin(), landList.end(), landView);
    if (locked == landList.end())
    {
        return;
    }
    landList.erase(locked);
    unlockLandList.push_back(landView);
    standByDic[landView->index] = landView;
}

void WorldView::GetDust(Transform* parent)
{
    GameObject* dust = InstantiateMgr::Instance().GetFromObjectPool("Particle", "Dust");
    if (!dust)
    {
        return;
    }
    Transform* t = dust->transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(dustOffset);
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    dust->SetActive(true);
    RecoverLater(dust, DustTime / std::max(ADTimeMgr::Instance().GetBoost(), 1.0f));
}

void WorldView::ShowDamage(float damage, Transform* damageCount)
{
    if (!damageCount)
    {
        return;
    }
    std::erase_if(damageList, [](const WeakRef<FxDamageProxy>& p) { return !p.Get(); });
    while (damageList.size() >= MaxDamageTexts)
    {
        damageList.front().Get()->ClearData();
    }
    GameObject* text = InstantiateMgr::Instance().GetFromObjectPool("Particle", "hpCount");
    if (!text)
    {
        return;
    }
    text->SetActive(true);
    Transform* t = text->transform();
    t->SetRotation(CameraRotation());
    const glm::vec3 jitter{Random::Range(-0.1f, 0.1f), 0.0f, Random::Range(-0.1f, 0.1f)};
    // The pool's root stands at the origin, so a local position there is a world position.
    t->SetLocalPosition(damageCount->position() + jitter);
    FxDamageProxy* proxy = Util::AddMissingComponent<FxDamageProxy>(text);
    proxy->SetData(damage, this);
    if (std::find(damageList.begin(), damageList.end(), proxy) == damageList.end())
    {
        damageList.emplace_back(proxy);
    }
}

void WorldView::HideDamage(FxDamageProxy* fxDamageProxy)
{
    std::erase_if(damageList, [fxDamageProxy](const WeakRef<FxDamageProxy>& p)
                  { return !p.Get() || p.Get() == fxDamageProxy; });
}

void WorldView::ShowEarn(double gain, Transform* coinCount, CurrencyType type)
{
    const double amount = static_cast<double>(ADTimeMgr::Instance().GetProfit()) * gain;
    const char* name = nullptr;
    switch (type)
    {
    case CurrencyType::Cash:
        CurrencyMgr::Instance().AddCash(amount);
        name = "coinCount";
        break;
    case CurrencyType::Gem:
        CurrencyMgr::Instance().AddGem(amount);
        name = "gemCount";
        break;
    default:
        Log::Error(fmt::format("WorldView: no reward in currency {0}", static_cast<int>(type)));
        return;
    }
    if (!coinCount)
    {
        return;
    }
    FrameEarn& fresh = frameEarn[type == CurrencyType::Cash ? 0 : 1];
    if (FxEarnProxy* same = fresh.text.Get(); same && fresh.frame == Time::frameCount())
    {
        fresh.amount += amount;
        same->SetData(fresh.amount, this);
        return;
    }
    std::erase_if(earnProxyList, [](const WeakRef<FxEarnProxy>& p) { return !p.Get(); });
    while (earnProxyList.size() >= MaxEarnTexts)
    {
        earnProxyList.front().Get()->ClearData();
    }
    GameObject* text = ObjectPool::Instance().Get("Particle", name, false);
    if (!text)
    {
        return;
    }
    Transform* t = text->transform();
    t->SetRotation(CameraRotation());
    // Stacked a little by how many already float, so that texts over one spot do not cover each other.
    const float lift = 0.22f * static_cast<float>(earnProxyList.size() % 3);
    t->SetPosition(coinCount->position() + glm::vec3(Random::Range(-0.25f, 0.25f), lift, 0.0f));
    FxEarnProxy* proxy = Util::AddMissingComponent<FxEarnProxy>(text);
    proxy->SetData(amount, this);
    if (std::find(earnProxyList.begin(), earnProxyList.end(), proxy) == earnProxyList.end())
    {
        earnProxyList.emplace_back(proxy);
    }
    fresh = {proxy, Time::frameCount(), amount};
}

void WorldView::HideEarn(FxEarnProxy* fxEarnProxy)
{
    std::erase_if(earnProxyList, [fxEarnProxy](const WeakRef<FxEarnProxy>& p)
                  { return !p.Get() || p.Get() == fxEarnProxy; });
}

void WorldView::GetFX(FXType fXType, Transform* parent, const glm::vec3& pos, EnemyType enemyType)
{
    GameObject* fx =
        InstantiateMgr::Instance().GetFromObjectPool("Particle", std::string(FXTypeName(fXType)));
    if (!fx)
    {
        return;
    }
    auto* system = Util::GetChildControl<ParticleSystem>(fx, "getcash");
    if (fXType == FXType::BloodFX || fXType == FXType::ShieldFX)
    {
        fx->transform()->SetParent(parent, true);
    }
    if ((fXType == FXType::CoinFX || fXType == FXType::GemFX) && system && system->burstCount() > 0)
    {
        ParticleBurst burst = system->GetBurst(0);
        const bool gold = enemyType == EnemyType::Gold;
        burst.minCount = gold ? goldMinNum : normalMinNum;
        burst.maxCount = gold ? goldMaxNum : normalMaxNum;
        system->SetBurst(0, burst);
    }
    fx->transform()->SetPosition(pos);
    fx->SetActive(true);
    RecoverLater(fx, FxTime);
}

void WorldView::ReleaseEffects()
{
    for (const WeakRef<FxDamageProxy>& proxy : damageList)
    {
        if (FxDamageProxy* text = proxy.Get())
        {
            text->SetWorldView(nullptr);
        }
    }
    for (const WeakRef<FxEarnProxy>& proxy : earnProxyList)
    {
        if (FxEarnProxy* text = proxy.Get())
        {
            text->SetWorldView(nullptr);
        }
    }
    damageList.clear();
    earnProxyList.clear();
}
