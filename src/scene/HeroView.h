// HeroView: the hero on the board: its reach, swings, blows taken, death, rebirth, skill spin and equipment.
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
    // Makes room in the reach and swing lists for `enemies` at once, so a crowd closing in on the
    // hero allocates nothing mid-fight.
    void ReserveReach(size_t enemies);
    // Makes room under the body for `bursts` hit bursts at once (each blow on the hero bursts there).
    void ReserveHitBursts(size_t bursts);
    void FreshState(HeroState newState);
    // Shows the weapon, shield and armour of the current upgrade levels, once all three groups exist.
    void FreshStep();
    // Registers an equipment group; weapon parts get the hit relay.
    void EquipFind(const std::vector<Transform*>& equipList, UpgradeType upgradeType);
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

    // The numbers the design fixes: the swing's rhythm, the skill's spin and the equipment's steps.
    struct Tuning
    {
        int equipNum = 3;      // equipment groups expected: Power, Defence, Health
        int equipStep = 5;     // upgrade levels per equipment step
        int maxEquipStep = 4;  // the highest model of a weapon or shield group
        float attackCD = 1.5f; // the swing's period
        // The armour slots, 0 to 4; an armour part's tag names its slot.
        std::array<std::string, 5> equipIndex{"Shoes", "Belt", "Handguard", "Shoulder", "Helmet"};
        float rotSpeed = 1000.0f; // the skill's spin, degrees a second
    };

    // The hero object's pieces, looked up by the constructor.
    struct Parts
    {
        Transform* body = nullptr; // carries the hero's HitProxy and the collider tagged "Hero"
        HitProxy* hitProxy = nullptr;
        Animator* anim = nullptr;
        Transform* coinCount = nullptr; // where a blow's damage text shows
        ParticleSystem* smokeFX = nullptr;
        Transform* bloodUITF = nullptr;
        std::unique_ptr<BloodUI> bloodUI;
        TriggerProxy* triggerProxy = nullptr; // the relay last set up: the root's, then the weapons'
        ParticleSystem* skillFX = nullptr;
        ParticleSystem* shieldFX = nullptr;
    };

    const Tuning tuning{};

    // The pooled hero object and its root. Fields of their own, outside Parts, because the world
    // view reads the root as one.
    GameObject* go = nullptr;
    Transform* Trans = nullptr;

    const Parts& GetParts() const { return parts; }
    HeroState State() const { return state; }
    // Roots of the enemies in reach that have not died, first come first.
    const std::vector<Transform*>& EnemyList() const { return enemyList; }
    // The equipment groups the EquipFind markers reported, and the armour parts by slot.
    const std::map<UpgradeType, std::vector<Transform*>>& EquipDic() const { return equipDic; }
    const std::map<int, std::vector<Transform*>>& ArmourDic() const { return armourDic; }
    // The swing rhythm runs.
    bool IsAttack() const { return isAttack; }
    // The grave marker of the last death while the hero lies under it; nullptr otherwise.
    CemeteryProxy* GetCemeteryProxy() const { return cemeteryProxy; }

private:
    // The model child "Hero".
    Transform* Model() const;
    // Turns the model toward the first enemy in reach and starts a swing when it stands in "Idle".
    void TurnToFirstEnemy();
    void FireSwing();
    bool AnimInIdle() const;
    void ReturnCemetery();
    void FreshShieldFX();

    Parts parts;
    WeakRef<GameObject> goRef;
    IWorldView* worldView = nullptr;
    HeroInfo* heroInfo = nullptr;
    std::vector<Transform*> enemyList;
    std::map<UpgradeType, std::vector<Transform*>> equipDic;
    HeroState state = HeroState::None;
    CemeteryProxy* cemeteryProxy = nullptr; // the grave marker of the last death
    float curAttackTime = 0.0f;
    bool isAttack = false;
    std::vector<Transform*> hitList; // enemy colliders the current swing has hit
    std::map<int, std::vector<Transform*>> armourDic;
};
