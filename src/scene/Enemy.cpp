#include "scene/Enemy.h"

#include "core/Subscriptions.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "data/LocalSave.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "model/ADTimeMgr.h"
#include "model/FloorInfo.h"
#include "model/WorldMgr.h"
#include "scene/BloodUI.h"
#include "scene/HitProxy.h"
#include "scene/IWorldView.h"
#include "scene/TriggerProxy.h"

#include <glm/geometric.hpp>

namespace
{
// Keys of the relay handlers an enemy adds, so that it removes exactly those. Short enough to be
// held inside the string itself: a spawn adds them without allocating.
const std::string RootEnterKey = "Enemy.Enter";
const std::string RootExitKey = "Enemy.Exit";
const std::string BodyEnterKey = "Enemy.Swing";
} // namespace

Enemy::Enemy(GameObject* _go, IWorldView* _worldView) : worldView(_worldView)
{
    parts.go = _go;
    if (!parts.go)
    {
        Log::Error("Enemy without a scene object");
        return;
    }
    goRef = parts.go;
    parts.Trans = parts.go->transform();
    parts.anim = Util::GetChildControl<Animator>(parts.go, "Enemy");
    parts.bloodUITF = parts.Trans->Find("BloodUI");
    parts.coinCount = parts.Trans->Find("coinCount");
    parts.gemCount = parts.Trans->Find("gemCount");
    parts.damageCount = parts.Trans->Find("damageCount");

    if (Transform* model = Model())
    {
        std::vector<CapsuleCollider*> capsules =
            model->gameObject()->GetComponentsInChildren<CapsuleCollider>(true);
        if (!capsules.empty())
        {
            parts.body = capsules.front()->transform();
        }
    }
    if (parts.body)
    {
        parts.hitProxy = Util::AddMissingComponent<HitProxy>(parts.body->gameObject());
    }
    else
    {
        Log::Error("Enemy " + parts.go->name + ": no capsule collider under \"Enemy\"");
    }
    parts.bloodUI = std::make_unique<BloodUI>(parts.bloodUITF ? parts.bloodUITF->gameObject() : nullptr);
    parts.agent = parts.go->GetComponent<NavMeshAgent>();
    parts.cols = parts.go->GetComponentsInChildren<Collider>(true);

    // The relays of the root (the touch of the hero) and of the body (the swing) exist from here,
    // their handlers come and go with each life. The bus is heard for as long as this wrapper
    // keeps its object (the view keeps both between lives), and only while it lives.
    parts.triggerProxy = Util::AddMissingComponent<TriggerProxy>(parts.go);
    parts.triggerProxy->onTriggerEnter.Reserve(1);
    parts.triggerProxy->onTriggerExit.Reserve(1);
    if (parts.body)
    {
        parts.bodyTriggerProxy = Util::AddMissingComponent<TriggerProxy>(parts.body->gameObject());
        parts.bodyTriggerProxy->onTriggerEnter.Reserve(1);
    }
    subscriptions.Add(SendType::WorldUpgrade, BroadcastCallBack::Of(this, &Enemy::WorldUpgrade));
}

GameObject* Enemy::Object() const
{
    return goRef.Get();
}

Enemy::~Enemy()
{
    // The pooled object outlives this Enemy, so nothing of it may still call into this one.
    subscriptions.Clear();
    if (goRef.Get() && !goRef->IsDestroying())
    {
        ReleaseRelays();
    }
}

Transform* Enemy::Model() const
{
    return parts.Trans ? parts.Trans->Find("Enemy") : nullptr;
}

void Enemy::SetData(FloorInfo* _floorInfo, EnemyType _enemyType)
{
    if (!parts.go || !_floorInfo)
    {
        Log::Error("Enemy.SetData without an object or a floor");
        return;
    }
    // 1. Who sent it, and the model's size before a gold enemy grows.
    floorInfo = _floorInfo;
    enemyType = _enemyType;
    state = EnemyState::None;
    curAttackTime = 0.0f; // a kept wrapper starts as a new one would
    stateInfo = AnimatorStateInfo{};
    Transform* model = Model();
    scale = model ? model->localScale() : glm::vec3(1.0f);

    // 2. A gold enemy is tougher, bigger and pays more.
    if (enemyType == EnemyType::Gold)
    {
        curMul = tuning.goldMul;
        curHpMul = tuning.goldHpMul;
        if (model)
        {
            model->SetLocalScale(scale * tuning.scaleMul);
        }
    }
    else
    {
        curMul = 1.0f;
        curHpMul = 1.0f;
    }

    // 3. The reward is fixed at birth: an income upgrade bought later does not change it.
    gainCoin = floorInfo->gain;
    gainGem = floorInfo->gem;

    // 4.-5. Bar, health, damage.
    parts.bloodUI->SetData();
    hp = maxHp = floorInfo->GetHP() * curHpMul;
    SetAgentEnabled(true);
    isDie = false;
    damage = floorInfo->GetDamage();
    FreshHp();

    // 6. Colliders on, the bar facing the viewer.
    for (Collider* col : parts.cols)
    {
        col->SetEnabled(true);
    }
    parts.bloodUI->FaceCamera();

    // 7. Contacts of the root (the touch of the hero) and of the body (the swing); the body takes
    // blows.
    parts.triggerProxy = parts.go->GetComponent<TriggerProxy>();
    parts.triggerProxy->onTriggerEnter.Add(this, RootEnterKey,
                                           [this](Collider* other) { OnTriggerEnter(other); });
    parts.triggerProxy->onTriggerExit.Add(this, RootExitKey,
                                          [this](Collider* other) { OnTriggerExit(other); });
    if (parts.bodyTriggerProxy)
    {
        parts.bodyTriggerProxy->onTriggerEnter.Add(this, BodyEnterKey,
                                                   [this](Collider* other) { OnHitTriggerEnter(other); });
        parts.triggerProxy = parts.bodyTriggerProxy;
    }
    if (parts.hitProxy)
    {
        parts.hitProxy->SetData([this](float blow) { GetHit(blow); });
    }

    // 8. Out it goes.
    living = true;
    isHit = false;
    hero = nullptr;
    parts.go->SetActive(true);
    FreshState(EnemyState::MoveForward);
}

void Enemy::ClearData()
{
    if (!living)
    {
        return;
    }
    living = false;

    // 1. No state, the model's own size, no hero, no floor, no bar.
    FreshState(EnemyState::None);
    if (Transform* model = Model())
    {
        model->SetLocalScale(scale);
    }
    hero = nullptr;
    floorInfo = nullptr;
    parts.bloodUI->ClearData();
    if (parts.Trans)
    {
        Tween::Kill(parts.Trans);
    }

    // 2. Exactly the handlers added in SetData (and the body's blows, until the next owner).
    ReleaseRelays();

    // 3. Back to the pool.
    parts.go->SetActive(false);
    InstantiateMgr::Instance().RecoveryObject(parts.go);

    // 4.-5. Out of the view (the bus is not heard while not living). The view may free this Enemy
    // in RemoveEnemy, so what the last step needs is read first.
    const bool wasGold = enemyType == EnemyType::Gold;
    IWorldView* view = worldView;
    if (view)
    {
        view->RemoveEnemy(this);
    }
    if (wasGold)
    {
        // The next gold enemy comes a full period after this one left.
        ADTimeMgr::Instance().OnGoldDie();
    }
}

void Enemy::ReleaseRelays()
{
    if (TriggerProxy* rootProxy = parts.go->GetComponent<TriggerProxy>())
    {
        rootProxy->onTriggerEnter.Remove(this, RootEnterKey);
        rootProxy->onTriggerExit.Remove(this, RootExitKey);
    }
    if (parts.bodyTriggerProxy)
    {
        parts.bodyTriggerProxy->onTriggerEnter.Remove(this, BodyEnterKey);
    }
    if (parts.hitProxy)
    {
        parts.hitProxy->SetData(nullptr);
    }
}

void Enemy::Update(float mul)
{
    if (!living || !parts.go->activeSelf() || WorldMgr::Instance().isOnHeroUpgrade)
    {
        return;
    }
    parts.bloodUI->Update(mul);

    switch (state)
    {
    case EnemyState::MoveForward:
        if (GroundDistance(targetPos) <= tuning.disOffset)
        {
            FreshState(worldView && worldView->GetHeroState() == HeroState::Die ? EnemyState::Idle
                                                                                : EnemyState::MoveToTarget);
            return;
        }
        if (parts.agent && parts.agent->isOnNavMesh())
        {
            parts.agent->SetDestination(targetPos);
        }
        break;
    case EnemyState::MoveToTarget:
        if (GroundDistance(targetPos) > tuning.disOffset && parts.agent && parts.agent->isOnNavMesh())
        {
            parts.agent->SetDestination(targetPos);
        }
        break;
    case EnemyState::Attack:
        curAttackTime += Time::deltaTime() * mul;
        if (curAttackTime > tuning.attackCDTime)
        {
            isHit = false;
            curAttackTime = 0.0f;
            if (worldView && worldView->GetHeroState() == HeroState::Die)
            {
                FreshState(EnemyState::Idle);
            }
            else
            {
                SetAnimTrigger("attack");
            }
        }
        break;
    case EnemyState::Die:
        if (!parts.anim)
        {
            // Without a model there is no death animation to wait for.
            ClearData();
            return;
        }
        stateInfo = parts.anim->GetCurrentAnimatorStateInfo(0);
        if (stateInfo.IsName("Die") && stateInfo.normalizedTime >= 1.0f)
        {
            ClearData(); // may free this Enemy: nothing follows
            return;
        }
        break;
    case EnemyState::Idle:
    case EnemyState::None:
        break;
    }
}

void Enemy::FreshState(EnemyState newState)
{
    if (newState == state)
    {
        return;
    }
    state = newState;
    switch (state)
    {
    case EnemyState::Idle:
        if (parts.agent)
        {
            parts.agent->speed = 0.0f;
        }
        SetAnimBool(ISMOVE, false);
        break;
    case EnemyState::MoveForward:
        SetAnimBool(ISMOVE, true);
        if (parts.agent)
        {
            parts.agent->avoidancePriority = tuning.movePri;
        }
        FreshSpeed();
        targetPos = parts.Trans->position() + parts.Trans->forward() * tuning.forwardOffset;
        break;
    case EnemyState::MoveToTarget:
        SetAnimBool(ISMOVE, true);
        if (parts.agent)
        {
            parts.agent->avoidancePriority = tuning.movePri;
        }
        FreshSpeed();
        targetPos = worldView ? worldView->GetHeroPos() : parts.Trans->position();
        break;
    case EnemyState::Attack:
    {
        SetAgentEnabled(false);
        SetAnimBool(ISMOVE, false);
        // Face the point on the root's own level, so the enemy turns without tipping over.
        const glm::vec3 facing{targetPos.x, parts.Trans->position().y, targetPos.z};
        Tween::Kill(parts.Trans);
        if (GroundDistance(facing) > 1e-4f)
        {
            Tween::LookAt(parts.Trans, facing, 0.2f / ADTimeMgr::Instance().GetBoost());
        }
        if (parts.agent)
        {
            parts.agent->avoidancePriority = tuning.attackPri;
            parts.agent->speed = 0.0f;
        }
        curAttackTime = tuning.attackCDTime - tuning.startAttackWaitTime;
        break;
    }
    case EnemyState::Die:
    {
        // A kill's gold, gems and earning totals reach the save file in one commit, not one each:
        // a commit is a write to the file's log, the dearest part of a kill frame.
        const LocalSave::Action reward;
        SetAnimBool(ISMOVE, false);
        if (worldView)
        {
            worldView->OnEnmeyDie(this);
        }
        for (Collider* col : parts.cols)
        {
            col->SetEnabled(false);
        }
        isDie = true;
        SetAgentEnabled(false);
        parts.bloodUI->ClearData();
        SetAnimTrigger("die");
        hp = 0.0f;
        if (worldView)
        {
            worldView->ShowEarn(gainCoin * curMul, parts.coinCount, CurrencyType::Cash);
            worldView->ShowEarn(gainGem * curMul, parts.gemCount, CurrencyType::Gem);
            if (parts.body)
            {
                worldView->GetFX(FXType::CoinFX, parts.body, parts.body->position(), enemyType);
                worldView->GetFX(FXType::GemFX, parts.body, parts.body->position(), enemyType);
            }
        }
        break;
    }
    case EnemyState::None:
        break;
    }
}

void Enemy::OnHitTriggerEnter(Collider* other)
{
    if (!living || !other || !other->gameObject()->CompareTag("Hero") || isHit || isDie)
    {
        return;
    }
    isHit = true;
    const float shield = WorldMgr::Instance().GetHeroShield();
    const FXType fx = shield < damage ? FXType::BloodFX : FXType::ShieldFX;
    if (worldView && parts.body)
    {
        worldView->GetFX(fx, other->transform(), other->ClosestPoint(parts.body->position()),
                         EnemyType::Normal);
    }
    if (HitProxy* victim = other->gameObject()->GetComponent<HitProxy>())
    {
        victim->Hit(damage);
    }
}

void Enemy::GetHit(float blow)
{
    hp -= blow;
    if (!(hp > 0.0f))
    {
        FreshState(EnemyState::Die);
    }
    FreshHp();
    if (worldView)
    {
        worldView->ShowDamage(blow, parts.damageCount);
    }
}

void Enemy::FreshHp()
{
    parts.bloodUI->SetHp(maxHp > 0.0f ? hp / maxHp : 0.0f, -1.0f);
}

void Enemy::OnTriggerEnter(Collider* other)
{
    if (living && state != EnemyState::Attack && other && other->gameObject()->CompareTag("Hero") && !isDie)
    {
        hero = other->transform();
        FreshState(EnemyState::Attack);
    }
}

void Enemy::OnTriggerExit(Collider* /*other*/) {}

void Enemy::OnHeroDie()
{
    if (isDie)
    {
        return;
    }
    curAttackTime = 0.0f;
    FreshState(EnemyState::Idle);
}

void Enemy::OnHeroReborn()
{
    if (isDie)
    {
        return;
    }
    // Every enemy walks to the hero again, the fighters too: one may stand out of the hero's touch by
    // now, and waiting for a contact that never comes would leave it idle for good, ringing the hero
    // and blocking the way of the others. One still in touch stops at once, when the hero's collider
    // comes back at the next physics step.
    hero = nullptr;
    curAttackTime = 0.0f;
    SetAgentEnabled(true);
    FreshState(EnemyState::MoveToTarget);
}

void Enemy::FreshBoost()
{
    FreshSpeed();
}

void Enemy::OnHeroUpgradeOpen()
{
    FreshSpeed();
}

void Enemy::FreshSpeed()
{
    if (WorldMgr::Instance().isOnHeroUpgrade)
    {
        if (parts.anim)
        {
            parts.anim->speed = 0.0f;
        }
        if (parts.agent)
        {
            parts.agent->speed = 0.0f;
            parts.agent->angularSpeed = 0.0f;
            parts.agent->acceleration = 0.0f;
        }
        SetAgentEnabled(false);
        return;
    }
    const float m = ADTimeMgr::Instance().GetBoost();
    SetAgentEnabled(state != EnemyState::Die);
    if (parts.anim)
    {
        parts.anim->speed = m;
    }
    if (parts.agent && (state == EnemyState::MoveForward || state == EnemyState::MoveToTarget))
    {
        parts.agent->speed = m * tuning.speed;
        parts.agent->angularSpeed = m * tuning.angularSpeed;
        parts.agent->acceleration = m * tuning.accSpeed;
    }
}

void Enemy::WorldUpgrade(const Args& /*o*/)
{
    ClearData();
}

float Enemy::GroundDistance(const glm::vec3& point) const
{
    const glm::vec3 here = parts.Trans->position();
    return glm::length(glm::vec2(point.x - here.x, point.z - here.z));
}

void Enemy::SetAnimBool(const char* parameter, bool value)
{
    if (parts.anim)
    {
        parts.anim->SetBool(parameter, value);
    }
}

void Enemy::SetAnimTrigger(const char* parameter)
{
    if (parts.anim)
    {
        parts.anim->SetTrigger(parameter);
    }
}

void Enemy::SetAgentEnabled(bool value)
{
    if (parts.agent)
    {
        parts.agent->SetEnabled(value);
    }
}
