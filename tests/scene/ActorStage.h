// ActorStage: a small scene with a hero and enemies on a flat walkable ground, without lands, floors
// or portals; it offers the actors what a world view offers them and records what they asked.
#pragma once

#include "../model/ModelFixture.h"

#include "core/ToolMgr.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "data/ObjectPool.h"
#include "engine/camera/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "model/CurrencyMgr.h"
#include "scene/CameraMgr.h"
#include "scene/CemeteryProxy.h"
#include "scene/Enemy.h"
#include "scene/EquipFind.h"
#include "scene/FxDamageProxy.h"
#include "scene/FxEarnProxy.h"
#include "scene/HeroView.h"
#include "scene/IWorldView.h"
#include "scene/TriggerProxy.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Being fixture and world view at once, it passes itself to HeroView and Enemy, and their
// callbacks land in counters and lists a test can read. It owns the actors: enemies move from the
// live list to a retired list before they are destroyed, and StageUpdate steps whatever is still
// live.
class ActorStage : public ModelFixture, public IWorldView
{
public:
    static constexpr float Step = 1.0f / 60.0f;

protected:
    // One effect request. The counts are read from the effect's first burst and stay 0 when it has
    // no "getcash" child.
    struct FxRecord
    {
        FXType type;
        int minCount = 0;
        int maxCount = 0;
        Transform* parent = nullptr;
    };

    // The order matters: the base fixture first, then camera and walkable ground, then the model,
    // and the frame step last, when everything it touches exists.
    void SetUp() override
    {
        ModelFixture::SetUp();
        // Drops steps already registered under this owner, so that the one added at the end is its
        // only step.
        FrameLoop::RemoveSteps(this);
        InstantiateMgr::Instance().Init();
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({-5.15f, 9.0f, -5.15f});
        cameraObject->transform()->SetEulerAngles({50.0f, 45.0f, 0.0f});
        CameraMgr::Instance().cam = cameraObject->AddComponent<Camera>();

        GameObject* ground = GameObject::Create("Ground");
        NavMeshSurface* surface = ground->AddComponent<NavMeshSurface>();
        // The box is 0.1 high and centred at -0.05, which puts its top exactly at y = 0. It
        // reaches 7 units from the origin along x and z.
        surface->center = {0.0f, -0.05f, 0.0f};
        surface->size = {14.0f, 0.1f, 14.0f};
        // Has to follow the surface setup, because the mesh is built from the surfaces present,
        // and it must come before agents are spawned on it.
        NavMesh::Build();
        enemyRoot = GameObject::Create("Enemy")->transform();
        heroAnchor = GameObject::Create("Hero")->transform();

        // A level-1 portal on the model, so that the world counts as playing (skill clock, gold timer).
        SetFloors({1});
        // The manager's Reborn handler, as the board runs it: the hero first, then every enemy.
        Send::RegisterMsg(SendType::Reborn, BroadcastCallBack::Of(this, "ActorStage.Reborn",
                                                                  [this](const auto&)
                                                                  {
                                                                      // Tests may run enemies without a hero, so the view
                                                                      // can be null here.
                                                                      if (heroView)
                                                                      {
                                                                          heroView->ReBorn();
                                                                      }
                                                                      for (auto& one : enemies)
                                                                      {
                                                                          one->OnHeroReborn();
                                                                      }
                                                                  }));
        // One frame runs the model, then the actors, then the ad timer. The boost is read before
        // its own clock advances, so model and actors spend the frame on the multiplier that held
        // when it began.
        FrameLoop::AddStep(FramePhase::Update, this,
                           [this]
                           {
                               WorldMgr::Instance().Update();
                               StageUpdate(ADTimeMgr::Instance().GetBoost());
                               ADTimeMgr::Instance().Update();
                           });
    }

    // Takes things down in the reverse direction: frame steps and messages first, then enemies,
    // then the hero they ask about through this view, and the base fixture last.
    void TearDown() override
    {
        FrameLoop::RemoveSteps(this);
        Send::UnregisterMsg(SendType::Reborn, BroadcastCallBack::Of(this, "ActorStage.Reborn", nullptr));
        while (!enemies.empty())
        {
            // ClearData normally moves the enemy to the retired list, which keeps the object
            // alive, so comparing its address afterwards is valid. If it is still in front, it is
            // erased here; otherwise the loop would not end.
            Enemy* first = enemies.front().get();
            first->ClearData(); // leaves the list through RemoveEnemy
            if (!enemies.empty() && enemies.front().get() == first)
            {
                enemies.erase(enemies.begin());
            }
        }
        retired.clear();
        if (heroView)
        {
            heroView->ClearData();
            heroView.reset();
        }
        // The flag lives in a singleton and would keep the next test's board paused.
        WorldMgr::Instance().isOnHeroUpgrade = false;
        Tween::KillAll();
        NavMesh::Clear();
        CameraMgr::Instance().cam.Reset();
        ModelFixture::TearDown();
    }

    // The hero at the origin, facing +z, its equipment groups reported as the manager reports them.
    HeroView& SpawnHero()
    {
        GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Hero", "Hero");
        go->transform()->SetParent(heroAnchor, false);
        go->transform()->SetLocalPosition(glm::vec3(0.0f));
        heroView = std::make_unique<HeroView>(go, this);
        heroView->SetData(World().heroInfo.get());
        // Includes inactive children, since equipment that is not shown still has to be reported.
        // Done after SetData, so the view already has its hero info.
        for (EquipFind* group : go->GetComponentsInChildren<EquipFind>(true))
        {
            heroView->EquipFind(group->equipList, group->upgradeType);
        }
        return *heroView;
    }

    // A hero that outlasts any test's enemies.
    HeroView& SpawnToughHero()
    {
        HeroView& hero = SpawnHero();
        // Raises the maximum together with the current value, so the health ratio stays at 1.
        World().heroInfo->maxHp = World().heroInfo->hp = 100000.0f;
        return hero;
    }

    // An enemy of the floor's level at `position`, facing `towards`, started as the board starts one.
    Enemy& SpawnEnemy(FloorInfo& floor, const glm::vec3& position, const glm::vec3& towards,
                      EnemyType type = EnemyType::Normal)
    {
        // The level picks the pooled prefab, so the floor must already have a level that a
        // template exists for.
        const std::string name = "Enemy_" + std::to_string(floor.Level());
        GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Enemy", name);
        Transform* t = go->transform();
        t->SetParent(enemyRoot, true);
        t->SetPosition(position);
        const glm::vec3 to = towards - position;
        // Yaw 0 faces +z, hence x before z in atan2: a target straight along +x gives 90 degrees.
        // A target at the same spot gives 0.
        t->SetEulerAngles({0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f});
        if (auto* skin = Util::GetChildControl<SkinnedMeshRenderer>(go, "Enemy/Skin"))
        {
            // Set on every spawn, not just for gold, because a pooled body may still wear the
            // material of its previous use.
            skin->SetMaterial(type == EnemyType::Gold ? "Material/Gold"
                                                      : "Material/Enemy_" + std::to_string(floor.Level()));
        }
        // Listed before SetData, so that calls the enemy makes into this view while starting
        // already find it. The returned reference survives growth of the vector, because the
        // object sits behind a pointer.
        enemies.push_back(std::make_unique<Enemy>(go, this));
        Enemy& spawned = *enemies.back();
        spawned.SetData(&floor, type);
        return spawned;
    }

    void StageUpdate(float mul)
    {
        // Enemies removed since the last step are destroyed here, when none of their own methods
        // is running any more. A test must not use a reference to one after this.
        retired.clear();
        // Steps over a copy, because an enemy may call RemoveEnemy during Update and shift the
        // live list. One spawned meanwhile waits for the next frame.
        std::vector<Enemy*> stepping;
        for (auto& one : enemies)
        {
            stepping.push_back(one.get());
        }
        for (Enemy* one : stepping)
        {
            // An enemy stepped earlier may have caused this one's removal. It is still allocated,
            // but it must not act any more.
            if (Listed(one))
            {
                one->Update(mul);
            }
        }
        if (heroView)
        {
            heroView->Update(mul);
        }
    }

    // Compares addresses without reading the object, so it works for a removed enemy too.
    bool Listed(const Enemy* one) const
    {
        return std::any_of(enemies.begin(), enemies.end(), [one](const auto& e) { return e.get() == one; });
    }

    static void Seconds(float seconds)
    {
        // Rounds up to whole frames. The small slack keeps a float error from adding one: 0.5 s is
        // 30 frames even if the division gives slightly more, while 0.51 s gives 31.
        RunFrames(static_cast<int>(std::ceil(seconds / Step - 1e-4f)), Step);
    }
    // Runs frames until `done` holds (true) or `limit` seconds passed (false).
    template <class F> static bool RunUntil(F done, float limit)
    {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last frame. A limit of 0 only tests it.
        for (float t = 0.0f; t < limit; t += Step)
        {
            if (done())
            {
                return true;
            }
            FrameLoop::RunFrame(Step);
        }
        return done();
    }

    // IWorldView
    glm::vec3 GetHeroPos() const override { return heroView ? heroView->Trans->position() : glm::vec3(0.0f); }
    HeroState GetHeroState() const override { return heroView ? heroView->State() : HeroState::None; }
    void OnEnmeyDie(Enemy* enemy) override
    {
        ++deaths;
        if (heroView)
        {
            heroView->OnEnemyDie(enemy);
        }
    }
    // Hands the object over instead of destroying it, since the caller may be that enemy in the
    // middle of its own Update. The count rises even if the enemy was not listed, so repeated
    // calls can be noticed.
    void RemoveEnemy(Enemy* enemy) override
    {
        auto found =
            std::find_if(enemies.begin(), enemies.end(), [enemy](const auto& e) { return e.get() == enemy; });
        if (found != enemies.end())
        {
            retired.push_back(std::move(*found));
            enemies.erase(found);
        }
        ++removals;
    }
    void OnHeroDie() override
    {
        // Walks the live list directly, so an enemy's OnHeroDie must not lead to RemoveEnemy.
        for (auto& one : enemies)
        {
            one->OnHeroDie();
        }
    }
    void ShowDamage(float damage, Transform* damageCount) override
    {
        damageShown.push_back(damage);
        GameObject* text = InstantiateMgr::Instance().GetFromObjectPool("Particle", "hpCount");
        text->SetActive(true);
        text->transform()->SetPosition(damageCount->position());
        // Reuses the proxy a pooled text already carries and adds one only when it is missing.
        Util::AddMissingComponent<FxDamageProxy>(text)->SetData(damage, this);
    }
    void ShowEarn(double gain, Transform* coinCount, CurrencyType type) override
    {
        // The profit multiplier is applied here once, so both the balance and earnShown get the
        // final amount: a gain of 6 at a multiplier of 2 is paid and recorded as 12. Every type
        // other than Cash is paid in gems.
        const double amount = ADTimeMgr::Instance().GetProfit() * gain;
        if (type == CurrencyType::Cash)
        {
            CurrencyMgr::Instance().AddCash(amount);
        }
        else
        {
            CurrencyMgr::Instance().AddGem(amount);
        }
        earnShown.push_back(amount);
        GameObject* text = ObjectPool::Instance().Get(
            "Particle", type == CurrencyType::Cash ? "coinCount" : "gemCount", false);
        text->transform()->SetPosition(coinCount->position());
        Util::AddMissingComponent<FxEarnProxy>(text)->SetData(amount, this);
    }
    // Counts the call but leaves the text object alone; HideEarn does the same.
    void HideDamage(FxDamageProxy* /*proxy*/) override { ++damageHidden; }
    void HideEarn(FxEarnProxy* /*proxy*/) override { ++earnHidden; }
    void GetFX(FXType fXType, Transform* parent, const glm::vec3& pos, EnemyType enemyType) override
    {
        GameObject* fx =
            InstantiateMgr::Instance().GetFromObjectPool("Particle", std::string(FXTypeName(fXType)));
        ParticleSystem* cash = Util::GetChildControl<ParticleSystem>(fx, "getcash");
        FxRecord record{fXType, 0, 0, parent};
        if (cash && (fXType == FXType::CoinFX || fXType == FXType::GemFX))
        {
            // The burst is changed in a copy and written back. Both cases write it, because a
            // pooled effect may still hold the numbers of its last use: 12 to 24 for a gold enemy,
            // 4 to 8 otherwise.
            ParticleBurst burst = cash->GetBurst(0);
            const bool gold = enemyType == EnemyType::Gold;
            burst.minCount = gold ? 12 : 4;
            burst.maxCount = gold ? 24 : 8;
            cash->SetBurst(0, burst);
        }
        if (cash)
        {
            // Read back from the particle system after the change, so the record shows what the
            // effect will really use, also for types whose burst is left alone.
            record.minCount = cash->GetBurst(0).minCount;
            record.maxCount = cash->GetBurst(0).maxCount;
        }
        // These two move with the actor they belong to. The others are only placed at the position
        // and stay there.
        if (fXType == FXType::BloodFX || fXType == FXType::ShieldFX)
        {
            fx->transform()->SetParent(parent, true);
        }
        fx->transform()->SetPosition(pos);
        fx->SetActive(true);
        fxShown.push_back(record);
        // The effect can be destroyed before the second is over, for example when a test ends, so
        // the delayed call holds a weak reference and does nothing if it is gone.
        WeakRef<GameObject> back = fx;
        ToolMgr::Instance().DelayCallBack(
            [back]
            {
                if (GameObject* alive = back.Get())
                {
                    InstantiateMgr::Instance().RecoveryObject(alive);
                }
            },
            1.0f);
    }

    int CountFx(FXType type) const
    {
        return static_cast<int>(std::count_if(fxShown.begin(), fxShown.end(),
                                              [type](const FxRecord& r) { return r.type == type; }));
    }

    Transform* enemyRoot = nullptr;
    Transform* heroAnchor = nullptr;
    std::unique_ptr<HeroView> heroView;
    std::vector<std::unique_ptr<Enemy>> enemies;
    // Removed enemies that still wait for destruction at the start of the next StageUpdate or in
    // TearDown.
    std::vector<std::unique_ptr<Enemy>> retired;
    int deaths = 0;
    int removals = 0;
    std::vector<float> damageShown;
    std::vector<double> earnShown;
    int damageHidden = 0;
    int earnHidden = 0;
    std::vector<FxRecord> fxShown;
};
