// HeroView: the hero on the board: notices enemies, swings at them, takes their blows, dies, is
// reborn, spins during the skill and wears the equipment of its upgrade levels.
#pragma once

#include "engine/core/Object.h"
#include "model/UpgradeType.h"
#include "scene/HeroState.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Animator;
class BloodUI;
class CemeteryProxy;
class Collider;
class Enemy;
class GameObject;
class HeroInfo;
class HitProxy;
class IWorldView;
class ParticleSystem;
class Transform;
class TriggerProxy;

// A plain object over a pooled "Hero" copy, made fresh for each visit of a world; the numbers
// belong to HeroInfo. The world view drives it with Update each frame.
//
// The template provides: a trigger collider on the root (the reach); the model child "Hero" with an
// Animator (triggers "attack_1" and "attack_2", bool "skill", a state "Idle") whose attack clips
// swing the weapon into reach; "Hero/mixamorig_Hips" with the collider tagged "Hero"; "coinCount",
// "smokeFX", "BloodUI", "Hero/skillFX", "Shield"; three EquipFind groups (Power: weapons with
// trigger colliders; Defence: shields; Health: armour parts tagged with their slot).
class HeroView
{
public:
    HeroView(GameObject* _go, IWorldView* _worldView);
    ~HeroView();
    HeroView(const HeroView&) = delete;
    HeroView& operator=(const HeroView&) = delete;

    // Start of a visit: full numbers, blows wired, equipment shown, the hero on the board.
    void SetData(HeroInfo* _heroInfo);
    // End of a visit: the hero object stays inactive where it stands.
    void ClearData();
    void Update(float mul);
    void OnHit(float damage);
    void OnEnemyDie(Enemy* enemy);
    void FreshState(HeroState newState);
    // Shows the weapon, shield and armour of the current upgrade levels, once all three groups exist.
    void FreshStep();
    // Registers an equipment group; weapon parts get the hit relay.
    void EquipFind(const std::vector<Transform*>& parts, UpgradeType upgradeType);
    void FreshBoost();
    void OnHeroUpgradeOpen();
    void ReBorn();
    void GetCemetery();
    void FreshUseSkill();
    void RecoveryShield();
    void HeroUpgrade(UpgradeType upgradeType);
    void FreshBloodUI();
    void FreshSpeed();

    // Handlers: an enemy comes into reach (root trigger); a weapon part touches something.
    void OnTriggerEnter(Collider* other);
    void OnHitTriggerEnter(Collider* other);

    GameObject* go = nullptr;
    Transform* Trans = nullptr;
    IWorldView* worldView = nullptr;
    HeroInfo* heroInfo = nullptr;
    Transform* body = nullptr;
    HitProxy* hitProxy = nullptr;
    Animator* anim = nullptr;
    Transform* coinCount = nullptr;
    ParticleSystem* smokeFX = nullptr;
    Transform* bloodUITF = nullptr;
    std::unique_ptr<BloodUI> bloodUI;
    TriggerProxy* triggerProxy = nullptr;
    std::vector<Transform*> enemyList;
    std::map<UpgradeType, std::vector<Transform*>> equipDic;
    int equipNum = 3;
    int equipStep = 5;
    int maxEquipStep = 4;
    HeroState state = HeroState::None;
    CemeteryProxy* cemeteryProxy = nullptr;
    float attackCD = 1.5f;
    float curAttackTime = 0.0f;
    bool isAttack = false;
    std::vector<Transform*> hitList;
    std::array<std::string, 5> equipIndex{"Shoes", "Belt", "Handguard", "Shoulder", "Helmet"};
    std::map<int, std::vector<Transform*>> armourDic;
    ParticleSystem* skillFX = nullptr;
    float rotSpeed = 1000.0f;
    ParticleSystem* shieldFX = nullptr;

private:
    // The model child "Hero".
    Transform* Model() const;
    // Turns the model toward the first enemy in reach and starts a swing when it stands in "Idle".
    void TurnToFirstEnemy();
    void FireSwing();
    bool AnimInIdle() const;
    void ReturnCemetery();
    void FreshShieldFX();

    WeakRef<GameObject> goRef;
};
