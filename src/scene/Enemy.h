// Enemy: one enemy on the board, from its portal to the hero and on to its death and reward.
#pragma once

#include "core/BroadcastCallBack.h"
#include "core/Subscriptions.h"
#include "engine/core/Object.h"
#include "model/EnemyType.h"
#include "scene/EnemyState.h"

#include "engine/anim/AnimatorStateInfo.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class Animator;
class BloodUI;
class Collider;
class FloorInfo;
class GameObject;
class HitProxy;
class IWorldView;
class NavMeshAgent;
class Transform;
class TriggerProxy;

// A plain object over a pooled "Enemy_<level>" copy; a new Enemy is made for every spawn while the
// scene object and its relays are reused. The world view drives it with Update each frame.
//
// The template provides: on the root a NavMeshAgent, a trigger collider (the touch of the hero) and
// a Rigidbody; the model child "Enemy" with an Animator (bool "isMove", triggers "attack" and "die",
// a state "Die"); a CapsuleCollider under the model (the body, whose trigger lands the swings) with
// a collider tagged "Enemy" under it (what the hero's weapon hits); "Enemy/Skin"; "BloodUI" with
// "imgBlood" and "imgShield"; the text anchors "coinCount", "gemCount", "damageCount".
class Enemy
{
public:
    using Args = BroadcastCallBack::Args;

    static constexpr const char* ISMOVE = "isMove";

    Enemy(GameObject* _go, IWorldView* _worldView);
    ~Enemy();
    Enemy(const Enemy&) = delete;
    Enemy& operator=(const Enemy&) = delete;

    // Start of life: health and damage of the floor's level (gold: 1.5 x health, 1.5 x size, 2 x
    // pay), relays and the WorldUpgrade listener, then the first step out of the portal.
    void SetData(FloorInfo* _floorInfo, EnemyType _enemyType);
    // End of life: back to the pool, out of the view (which may free this Enemy; see IWorldView).
    // A second call does nothing.
    void ClearData();
    void Update(float mul);
    void GetHit(float damage);
    void FreshState(EnemyState newState);
    void FreshBoost();
    void OnHeroUpgradeOpen();
    void OnHeroDie();
    void OnHeroReborn();
    void FreshHp();
    void FreshSpeed();

    // Handlers: the bus's WorldUpgrade, the root trigger's enter and exit, the body trigger's enter.
    void WorldUpgrade(const Args& o);
    void OnTriggerEnter(Collider* other);
    void OnTriggerExit(Collider* other);
    void OnHitTriggerEnter(Collider* other);

    // What every enemy shares: its walk, its swing and a gold enemy's bonus.
    struct Tuning
    {
        float speed = 1.0f; // the agent's speed, turning and acceleration at boost 1
        float angularSpeed = 200.0f;
        float accSpeed = 20.0f;
        float disOffset = 0.2f; // how near a target point counts as reached
        float attackCDTime = 1.5f;
        float startAttackWaitTime = 0.5f; // from the touch to the first swing
        int movePri = 50;                 // avoidance: a walker gives way to a fighter
        int attackPri = 49;
        float forwardOffset = 0.5f; // the first step out of the portal
        float goldMul = 2.0f;       // a gold enemy's pay, health and size
        float goldHpMul = 1.5f;
        float scaleMul = 1.5f;
    };

    // The pooled object's pieces, looked up once by the constructor; the relays are the last set up.
    struct Parts
    {
        GameObject* go = nullptr;
        Transform* Trans = nullptr;
        Animator* anim = nullptr;
        Transform* bloodUITF = nullptr;
        Transform* coinCount = nullptr;
        Transform* gemCount = nullptr;
        Transform* damageCount = nullptr;
        Transform* body = nullptr;
        HitProxy* hitProxy = nullptr;
        NavMeshAgent* agent = nullptr;
        std::vector<Collider*> cols;
        std::unique_ptr<BloodUI> bloodUI;
        TriggerProxy* triggerProxy = nullptr;
        TriggerProxy* bodyTriggerProxy = nullptr;
    };

    const Tuning tuning{};

    const Parts& GetParts() const { return parts; }
    // The pooled object this wraps (nullptr once it is gone).
    GameObject* Object() const;
    EnemyState State() const { return state; }
    EnemyType Type() const { return enemyType; }
    FloorInfo* Floor() const { return floorInfo; }
    float Hp() const { return hp; }
    float MaxHp() const { return maxHp; }
    bool IsDie() const { return isDie; }
    // The hero's body while it is in touch; nullptr otherwise.
    Transform* Hero() const { return hero; }
    // Where the enemy walks: the end of its first step, then the hero.
    const glm::vec3& TargetPos() const { return targetPos; }
    // Seconds into the current swing.
    float CurAttackTime() const { return curAttackTime; }
    // The model's own size, before a gold enemy grows.
    const glm::vec3& ModelScale() const { return scale; }
    // What the kill pays, fixed at birth from the floor (before a gold enemy's bonus).
    double GainCoin() const { return gainCoin; }
    double GainGem() const { return gainGem; }

private:
    // The model child "Enemy" (the animator's object), whose scale a gold enemy enlarges.
    Transform* Model() const;
    // Distance on the ground: the agent keeps the root on the mesh, whatever height a point has.
    float GroundDistance(const glm::vec3& point) const;
    void SetAnimBool(const char* parameter, bool value);
    void SetAnimTrigger(const char* parameter);
    void SetAgentEnabled(bool value);
    // Takes this enemy's handlers off the pooled object's relays.
    void ReleaseRelays();

    Parts parts;
    WeakRef<GameObject> goRef;
    IWorldView* worldView = nullptr;
    FloorInfo* floorInfo = nullptr;
    EnemyType enemyType = EnemyType::Normal;
    EnemyState state = EnemyState::None;
    float hp = 0.0f;
    float maxHp = 0.0f;
    float damage = 1.0f;
    double gainCoin = 0.0;
    double gainGem = 0.0;
    float curMul = 1.0f;
    float curHpMul = 1.0f;
    glm::vec3 scale{1.0f};
    glm::vec3 targetPos{0.0f};
    float curAttackTime = 0.0f;
    Transform* hero = nullptr;
    bool isDie = false;
    bool isHit = false;
    AnimatorStateInfo stateInfo;
    bool living = false; // between SetData and ClearData
    Subscriptions subscriptions;
};
