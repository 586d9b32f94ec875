/*
 * Runs the hero's fight as a small state machine over a scene object. Trigger relays feed two
 * paths: the root's reach fills enemyList and starts Attack, and weapon parts touching an enemy
 * pass damage to that enemy's HitProxy. Blows on the hero arrive through its own HitProxy in
 * OnHit, which hands them to HeroInfo and enters Die when health reaches zero. FreshState does the
 * work of entering a state, Update advances the current one, and ReBorn leads out of Die. SetData
 * must supply the HeroInfo before blows count in either direction.
 */
#include "scene/HeroView.h"

#include "core/Send.h"
#include "core/SoundMgr.h"
#include "core/Util.h"
#include "data/InstantiateMgr.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "model/ADTimeMgr.h"
#include "model/HeroInfo.h"
#include "model/UpgradeMgr.h"
#include "model/WorldMgr.h"
#include "scene/BloodUI.h"
#include "scene/CemeteryProxy.h"
#include "scene/Enemy.h"
#include "scene/HitProxy.h"
#include "scene/IWorldView.h"
#include "scene/TriggerProxy.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace
{
// These keys name the handlers for later removal, so the constructor, EquipFind and the destructor
// must use the same two.
const std::string ReachKey = "HeroView.OnTriggerEnter";
const std::string WeaponKey = "HeroView.OnHitTriggerEnter";

bool Contains(const std::vector<Transform*>& list, const Transform* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

HeroView::HeroView(GameObject* _go, IWorldView* _worldView) : go(_go), worldView(_worldView)
{
    // Indexing creates an empty list for each slot, so ArmourDic has all five keys before any
    // armour part is reported.
    for (int slot = 0; slot < static_cast<int>(tuning.equipIndex.size()); ++slot)
    {
        armourDic[slot];
    }
    if (!go)
    {
        Log::Error("HeroView without a scene object");
        return;
    }
    // The weak reference lets the destructor find out whether the object still exists, which a raw
    // pointer can't tell.
    goRef = go;
    Trans = go->transform();
    parts.body = Trans->Find("Hero/mixamorig_Hips");
    if (parts.body)
    {
        parts.hitProxy = Util::AddMissingComponent<HitProxy>(parts.body->gameObject());
    }
    else
    {
        Log::Error("HeroView " + go->name + ": no child \"Hero/mixamorig_Hips\"");
    }
    parts.anim = Util::GetChildControl<Animator>(go, "Hero");
    parts.coinCount = Trans->Find("coinCount");
    parts.smokeFX = Util::GetChildControl<ParticleSystem>(go, "smokeFX");
    parts.bloodUITF = Trans->Find("BloodUI");
    // Made even when the "BloodUI" child is absent, so the other methods can call it without
    // checking the pointer.
    parts.bloodUI = std::make_unique<BloodUI>(parts.bloodUITF ? parts.bloodUITF->gameObject() : nullptr);
    parts.skillFX = Util::GetChildControl<ParticleSystem>(go, "Hero/skillFX");
    parts.shieldFX = Util::GetChildControl<ParticleSystem>(go, "Shield");
    parts.triggerProxy = Util::AddMissingComponent<TriggerProxy>(go);
    parts.triggerProxy->onTriggerEnter.Add(this, ReachKey,
                                           [this](Collider* other) { OnTriggerEnter(other); });
}

HeroView::~HeroView()
{
    // The hero object stays in the scene after its view: take this view's handlers off it.
    if (!goRef.Get())
    {
        return;
    }
    if (TriggerProxy* reach = go->GetComponent<TriggerProxy>())
    {
        reach->onTriggerEnter.Remove(this, ReachKey);
    }
    for (Transform* part : equipDic[UpgradeType::Power])
    {
        if (TriggerProxy* weapon = part->gameObject()->GetComponent<TriggerProxy>())
        {
            weapon->onTriggerEnter.Remove(this, WeaponKey);
        }
    }
    // The stored handler captured this view, so it must not outlive it.
    if (parts.hitProxy)
    {
        parts.hitProxy->SetData(nullptr);
    }
}

Transform* HeroView::Model() const
{
    return Trans ? Trans->Find("Hero") : nullptr;
}

void HeroView::SetData(HeroInfo* _heroInfo)
{
    if (!go || !_heroInfo)
    {
        Log::Error("HeroView.SetData without an object or a hero");
        return;
    }
    heroInfo = _heroInfo;
    heroInfo->Init();
    if (parts.hitProxy)
    {
        parts.hitProxy->SetData([this](float blow) { OnHit(blow); });
    }
    // Returns at once while fewer than three equipment groups are known; EquipFind repeats the
    // call as each group comes in.
    FreshStep();
    if (parts.skillFX)
    {
        parts.skillFX->gameObject()->SetActive(ADTimeMgr::Instance().IsUseSkill);
    }
    // Activating the root lets the EquipFind markers report their groups (to this view).
    go->SetActive(true);
    FreshBloodUI();
    if (parts.skillFX)
    {
        parts.skillFX->Stop();
    }
}

void HeroView::ClearData()
{
    hitList.clear();
    if (parts.skillFX)
    {
        parts.skillFX->Stop();
    }
    if (go)
    {
        go->SetActive(false);
    }
    // Entering None has no work of its own; the grave of a hero who ends the visit dead is given
    // back by the next call.
    FreshState(HeroState::None);
    ReturnCemetery();
}

void HeroView::OnTriggerEnter(Collider* other)
{
    if (!other || !other->gameObject()->CompareTag("Enemy"))
    {
        return;
    }
    // Several colliders of one enemy lead to the same root through their shared rigidbody, so the
    // enemy is listed once. Without a rigidbody the top of the hierarchy stands in.
    Rigidbody* rigidbody = other->attachedRigidbody();
    Transform* enemyRoot = rigidbody ? rigidbody->transform() : other->transform()->root();
    if (!Contains(enemyList, enemyRoot))
    {
        enemyList.push_back(enemyRoot);
    }
    // A dead or spinning hero only remembers the enemy; ReBorn and FreshUseSkill read the list
    // later and choose Attack from it.
    if (!enemyList.empty() && state != HeroState::Die && state != HeroState::Skill)
    {
        FreshState(HeroState::Attack);
    }
}

void HeroView::OnEnemyDie(Enemy* enemy)
{
    if (!enemy)
    {
        return;
    }
    // Matches by root transform, so Parts.Trans has to be the same transform that OnTriggerEnter
    // stored.
    std::erase(enemyList, enemy->GetParts().Trans);
    // Only Attack falls back to Idle here; Die and Skill carry on and consult the list when they
    // end.
    if (enemyList.empty() && state == HeroState::Attack)
    {
        FreshState(HeroState::Idle);
    }
}

void HeroView::ReserveReach(size_t enemies)
{
    enemyList.reserve(enemies);
    hitList.reserve(enemies);
}

void HeroView::ReserveHitBursts(size_t bursts)
{
    if (parts.body)
    {
        parts.body->ReserveChildren(bursts);
    }
}

void HeroView::FreshState(HeroState newState)
{
    // Entry work runs once per change: a second enemy coming into reach neither resets the swing
    // timer nor clears hitList.
    if (newState == state)
    {
        return;
    }
    // Stored before the entry work, so code the world view runs inside OnHeroDie already reads the
    // new state.
    state = newState;
    switch (state)
    {
    case HeroState::Die:
        parts.bloodUI->ClearData();
        isAttack = false;
        if (worldView)
        {
            worldView->OnHeroDie();
        }
        if (parts.smokeFX)
        {
            parts.smokeFX->Play();
        }
        GetCemetery();
        if (Transform* model = Model())
        {
            // Also takes the hero's collider out of the physics scene.
            model->gameObject()->SetActive(false);
        }
        // Death ends a running skill. The state is already Die, so if the reset leads to
        // FreshUseSkill, that method leaves it alone.
        if (ADTimeMgr::Instance().IsUseSkill)
        {
            ADTimeMgr::Instance().ResetSkill();
        }
        Send::SendMsg(SendType::FreshSkill, Send::EmptyArgs);
        break;
    case HeroState::Attack:
        // The first swing starts at once if the animator stands in "Idle"; otherwise it waits for
        // Update to count a full attackCD from 0.
        curAttackTime = 0.0f;
        hitList.clear();
        TurnToFirstEnemy();
        if (AnimInIdle())
        {
            FireSwing();
        }
        isAttack = true;
        break;
    case HeroState::Idle:
        isAttack = false;
        break;
    // Skill leaves isAttack as it was; Update reads that flag only in Attack, whose entry sets it
    // again.
    case HeroState::Skill:
    case HeroState::None:
        break;
    }
}

// The factor mul scales the attack timer and is passed on to the blood bar, while the skill spin
// runs on plain frame time.
void HeroView::Update(float mul)
{
    if (!go || !go->activeSelf())
    {
        return;
    }
    switch (state)
    {
    case HeroState::Skill:
        if (Transform* model = Model())
        {
            // A frame of 0.02 s gives -1000 * 0.02 = -20 degrees. Multiplying on the left turns
            // the model about its parent's vertical axis.
            const float turn = glm::radians(-tuning.rotSpeed * Time::deltaTime());
            model->SetLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)) *
                                    model->localRotation());
        }
        break;
    case HeroState::Die:
        // Only the progress is shown here; the hero stays dead until ReBorn is called.
        if (cemeteryProxy && heroInfo)
        {
            cemeteryProxy->FreshProgress(heroInfo->GetRebornProgress());
        }
        break;
    case HeroState::Attack:
        if (isAttack)
        {
            // With mul 2 and frames of 0.02 s the timer gains 0.04 a frame, so an attackCD of 1.5
            // is reached on the 38th frame.
            curAttackTime += Time::deltaTime() * mul;
            // A swing still playing keeps the timer running; the check repeats every frame.
            if (curAttackTime >= tuning.attackCD && AnimInIdle())
            {
                curAttackTime = 0.0f;
                if (enemyList.empty())
                {
                    FreshState(HeroState::Idle);
                    return;
                }
                // Forgets the last swing's victims, so the new swing can hit the same colliders
                // again.
                hitList.clear();
                TurnToFirstEnemy();
                FireSwing();
            }
        }
        break;
    case HeroState::Idle:
    case HeroState::None:
        break;
    }
    parts.bloodUI->Update(mul);
    // The recharge time goes to the bar only while the shield is used up, at exactly 0.
    if (heroInfo && heroInfo->shiled == 0.0f)
    {
        parts.bloodUI->FreshShiledCD(heroInfo->GetShiledCDTime());
    }
}

void HeroView::OnHitTriggerEnter(Collider* other)
{
    if (!other || !other->gameObject()->CompareTag("Enemy") || !heroInfo)
    {
        return;
    }
    // In Attack each enemy collider takes one blow per swing, however often the weapon enters it.
    // In Skill this limit is skipped, so the spinning weapon strikes on each new contact.
    if (state == HeroState::Attack)
    {
        if (Contains(hitList, other->transform()))
        {
            return;
        }
        hitList.push_back(other->transform());
    }
    // A damage of 50 lands as 100 while the skill is on.
    const float blow = heroInfo->damage * (ADTimeMgr::Instance().IsUseSkill ? 2.0f : 1.0f);
    // The handler is looked up on the touched collider's parent. Without one there is no damage
    // and no sound, but the blood burst below still shows.
    Transform* enemyBody = other->transform()->parent();
    if (HitProxy* victim = enemyBody ? enemyBody->gameObject()->GetComponent<HitProxy>() : nullptr)
    {
        victim->Hit(blow);
        SoundMgr::PlaySound(SoundType::Hit);
    }
    if (worldView && parts.body)
    {
        // Places the burst at the point of the enemy's collider nearest the hero's hips.
        worldView->GetFX(FXType::BloodFX, other->transform(), other->ClosestPoint(parts.body->position()),
                         EnemyType::Normal);
    }
}

void HeroView::OnHit(float blow)
{
    if (state == HeroState::Die || !heroInfo)
    {
        return;
    }
    heroInfo->OnHit(blow);
    parts.bloodUI->SetHp(heroInfo->GetHPProgress(), heroInfo->GetShiledProgress());
    // Relies on HeroInfo::OnHit stopping at exactly 0, as a negative value would not count as
    // death here.
    if (heroInfo->hp == 0.0f)
    {
        FreshState(HeroState::Die);
    }
    // A harmless blow (the weakest portals' enemies hit for 0) shows no "-0" over the hero.
    if (worldView && blow > 0.0f)
    {
        worldView->ShowDamage(blow, parts.coinCount);
        SoundMgr::PlaySound(SoundType::Hurt);
    }
    // The blow may have used up the shield, so its effect is checked again each time.
    FreshShieldFX();
}

// Leaves HeroInfo's numbers alone: the bar shows whatever health they hold when this is called.
void HeroView::ReBorn()
{
    if (parts.smokeFX)
    {
        parts.smokeFX->Play();
    }
    ReturnCemetery();
    // The model comes back before FreshState, because entering Attack turns it and asks its
    // animator for "Idle".
    if (Transform* model = Model())
    {
        model->gameObject()->SetActive(true);
    }
    if (parts.anim)
    {
        parts.anim->Rebind();
    }
    if (!enemyList.empty())
    {
        FreshState(HeroState::Attack);
        // Has to follow FreshState, which sets the timer to 0 on entering Attack.
        curAttackTime = tuning.attackCD; // the next swing as soon as the model stands in "Idle"
    }
    else
    {
        FreshState(HeroState::Idle);
    }
    // Sets up again the bar that entering Die cleared, before FreshBloodUI fills in the values.
    parts.bloodUI->SetData();
    FreshBloodUI();
    FreshSpeed();
    Send::SendMsg(SendType::FreshSkill, Send::EmptyArgs);
}

void HeroView::GetCemetery()
{
    GameObject* grave = InstantiateMgr::Instance().GetFromObjectPool("Cemetery", "Cemetery");
    // If the pool gives no object, the death goes on without a marker and Update shows no
    // progress.
    if (!grave)
    {
        return;
    }
    grave->SetActive(true);
    grave->transform()->SetPosition(Trans->position());
    cemeteryProxy = Util::AddMissingComponent<CemeteryProxy>(grave);
    cemeteryProxy->SetData();
}

void HeroView::ReturnCemetery()
{
    if (cemeteryProxy)
    {
        cemeteryProxy->ClearData();
        // Both ReBorn and ClearData come here; the null makes a second return do nothing.
        cemeteryProxy = nullptr;
    }
}

void HeroView::FreshUseSkill()
{
    const bool useSkill = ADTimeMgr::Instance().IsUseSkill;
    // A dead hero leaves Die only by being reborn.
    if (state != HeroState::Die)
    {
        HeroState next = HeroState::Skill;
        if (!useSkill)
        {
            if (parts.skillFX)
            {
                parts.skillFX->gameObject()->SetActive(false);
            }
            next = enemyList.empty() ? HeroState::Idle : HeroState::Attack;
        }
        FreshState(next);
    }
    // Set for a dead hero too, so the animator's flag keeps up with the skill in each state.
    if (parts.anim)
    {
        parts.anim->SetBool("skill", useSkill);
    }
}

void HeroView::FreshBoost()
{
    FreshSpeed();
}

void HeroView::OnHeroUpgradeOpen()
{
    FreshSpeed();
}

void HeroView::FreshSpeed()
{
    if (parts.anim)
    {
        // An open hero upgrade freezes the animation at speed 0, whatever the boost. The speed is
        // stored rather than polled, so this method must run again when either value changes.
        parts.anim->speed = WorldMgr::Instance().isOnHeroUpgrade ? 0.0f : ADTimeMgr::Instance().GetBoost();
    }
}

void HeroView::RecoveryShield()
{
    FreshBloodUI();
}

void HeroView::HeroUpgrade(UpgradeType upgradeType)
{
    // A dead hero's bar is left alone, since ReBorn refreshes it.
    if (state != HeroState::Die &&
        (upgradeType == UpgradeType::Defence || upgradeType == UpgradeType::Health))
    {
        FreshBloodUI();
    }
}

void HeroView::FreshBloodUI()
{
    if (!heroInfo)
    {
        return;
    }
    parts.bloodUI->SetHp(heroInfo->GetHPProgress(), heroInfo->GetShiledProgress());
    FreshShieldFX();
}

void HeroView::FreshShieldFX()
{
    if (!parts.shieldFX || !heroInfo)
    {
        return;
    }
    if (heroInfo->shiled > 0.0f)
    {
        parts.shieldFX->Play();
    }
    else
    {
        parts.shieldFX->Stop();
    }
}

void HeroView::EquipFind(const std::vector<Transform*>& equipList, UpgradeType upgradeType)
{
    auto found = equipDic.find(upgradeType);
    if (found != equipDic.end())
    {
        // Repeated reports for one type join into a single group. Their order matters: FreshStep
        // picks a weapon or shield by its position in the list.
        found->second.insert(found->second.end(), equipList.begin(), equipList.end());
    }
    else
    {
        equipDic[upgradeType] = equipList;
    }
    if (upgradeType == UpgradeType::Health)
    {
        for (Transform* part : equipList)
        {
            // The tag's position in equipIndex is the slot, so "Shoulder" gives 3.
            auto slot =
                std::find(tuning.equipIndex.begin(), tuning.equipIndex.end(), part->gameObject()->tag);
            // Such a part stays in equipDic but gets no slot, so FreshStep leaves its visibility
            // unchanged.
            if (slot == tuning.equipIndex.end())
            {
                Log::Error("HeroView: armour part " + part->gameObject()->name + " has no slot tag");
                continue;
            }
            armourDic[static_cast<int>(slot - tuning.equipIndex.begin())].push_back(part);
        }
    }
    FreshStep();
    if (upgradeType == UpgradeType::Power)
    {
        for (Transform* part : equipList)
        {
            // This overwrites the pointer to the root's relay, whose reach handler stays
            // registered. The destructor therefore finds relays by component, not through this
            // field.
            parts.triggerProxy = Util::AddMissingComponent<TriggerProxy>(part->gameObject());
            parts.triggerProxy->onTriggerEnter.Add(this, WeaponKey,
                                                   [this](Collider* other) { OnHitTriggerEnter(other); });
        }
    }
}

void HeroView::FreshStep()
{
    if (static_cast<int>(equipDic.size()) != tuning.equipNum)
    {
        return;
    }
    for (const auto& [kind, group] : equipDic)
    {
        // Whole division: level 12 with an equipStep of 5 gives step 2.
        const int step = UpgradeMgr::Instance().GetLevel(kind) / tuning.equipStep;
        if (kind == UpgradeType::Health)
        {
            // For armour this is a count of slots: step 2 shows slots 0 and 1, and from level 25
            // on all five show.
            const int shown = std::clamp(step, 0, tuning.maxEquipStep + 1);
            for (auto& [slot, armour] : armourDic)
            {
                for (Transform* part : armour)
                {
                    part->gameObject()->SetActive(slot < shown);
                }
            }
            continue;
        }
        // For weapons and shields this is an index: step 2 shows the third part alone, and steps
        // above 4 stay at 4.
        const int shown = std::clamp(step, 0, tuning.maxEquipStep);
        for (size_t j = 0; j < group.size(); ++j)
        {
            group[j]->gameObject()->SetActive(static_cast<int>(j) == shown);
        }
    }
}

void HeroView::TurnToFirstEnemy()
{
    Transform* model = Model();
    if (!model || enemyList.empty())
    {
        return;
    }
    const glm::vec3 enemy = enemyList.front()->position();
    // Aiming at the model's own height keeps it upright when the enemy's root lies higher or
    // lower.
    const glm::vec3 target{enemy.x, model->position().y, enemy.z};
    // A turn still running would pull against the new one.
    Tween::Kill(model);
    // An enemy directly above or below gives no direction to face.
    if (glm::length(target - model->position()) > 1e-4f)
    {
        Tween::LookAt(model, target, 0.2f);
    }
}

void HeroView::FireSwing()
{
    if (parts.anim)
    {
        parts.anim->SetTrigger(Random::Range(1, 3) == 1 ? "attack_1" : "attack_2");
        SoundMgr::PlaySound(SoundType::Swing);
    }
}

bool HeroView::AnimInIdle() const
{
    // False without an animator, so neither entering Attack nor Update then fires a swing.
    return parts.anim && parts.anim->GetCurrentAnimatorStateInfo(0).IsName("Idle");
}
