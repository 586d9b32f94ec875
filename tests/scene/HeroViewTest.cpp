/*
 * Tests the hero's side of the fight: swing rhythm, blows against shield and health, death and
 * rebirth, the timed skill and the equipment shown for a level. HeroInfo and the upgrade lines
 * hold the figures and HeroView acts on them, so a test sets a figure, calls the hero or lets
 * frames run, and reads the parts. A change of the skill in ADTimeMgr reaches the hero through
 * FreshUseSkill, which the tests call themselves after it. HeroViewTest adds a swing sampler and a
 * search for the grave marker, and the tests driven by tables build on it.
 */
#include "ActorStage.h"

#include "engine/anim/Animator.h"

#include <glm/geometric.hpp>

namespace
{
class HeroViewTest : public ActorStage
{
protected:
    // Every swing start (the model's animator leaving "Idle" for an attack) in the next `seconds`.
    std::vector<float> Swings(float seconds)
    {
        std::vector<float> times;
        // Starts as false, so a swing already under way in the first frame is counted with the new
        // ones. Callers therefore ask for a minimum number of swings.
        bool swinging = false;
        for (float t = 0.0f; t < seconds; t += Step)
        {
            FrameLoop::RunFrame(Step);
            const AnimatorStateInfo info = heroView->GetParts().anim->GetCurrentAnimatorStateInfo(0);
            // The two attack clips count as one state, so going straight from one to the other
            // would not be seen as a new swing.
            const bool now = info.IsName("Attack_1") || info.IsName("Attack_2");
            if (now && !swinging)
            {
                times.push_back(t + Step);
            }
            swinging = now;
        }
        return times;
    }
    static GameObject* ActiveCemetery()
    {
        CemeteryProxy* found = nullptr;
        for (CemeteryProxy* proxy : Scene::Active().FindObjectsOfType<CemeteryProxy>())
        {
            // Inactive markers are passed over, since one that is hidden is no sign of a grave.
            // The result is null when no marker shows.
            if (proxy->gameObject()->activeInHierarchy())
            {
                found = proxy;
            }
        }
        return found ? found->gameObject() : nullptr;
    }
};

TEST_F(HeroViewTest, SwingsEveryOneAndAHalfSecondsAndHitsEachEnemyOncePerSwing)
{
    HeroView& hero = SpawnToughHero();
    EXPECT_EQ(hero.State(), HeroState::None);
    Floor(1).FloorUnlock(9); // 90 health: many swings
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 1.5f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return hero.State() == HeroState::Attack; }, 4.0f));
    EXPECT_EQ(hero.EnemyList().size(), 1u);
    EXPECT_EQ(hero.EnemyList().front(), enemy.GetParts().Trans);
    const float before = enemy.Hp();
    // At 1.5 s a swing, 9.1 s have room for at least six.
    const std::vector<float> swings = Swings(9.1f);
    ASSERT_GE(swings.size(), 6u);
    for (size_t i = 1; i < swings.size(); ++i)
    {
        EXPECT_NEAR(swings[i] - swings[i - 1], hero.tuning.attackCD, 1.5f * Step) << "swing " << i;
    }
    // One point of damage (Power 0) per swing, never two from one swing.
    const float dealt = before - enemy.Hp();
    // One point of slack each way: a swing begun before the window may land inside it, and the
    // last one may not have landed yet. Two hits per swing would come to about twice the count and
    // fail the upper bound.
    EXPECT_GE(dealt, static_cast<float>(swings.size()) - 1.0f);
    EXPECT_LE(dealt, static_cast<float>(swings.size()) + 1.0f);
    // Each of those blows showed its "-1" over the enemy.
    EXPECT_EQ(std::count(damageShown.begin(), damageShown.end(), 1.0f), static_cast<long>(dealt));
}

TEST_F(HeroViewTest, TwoEnemiesInReachAtOnceStartOneRhythmAndEachIsHitAtMostOncePerSwing)
{
    HeroView& hero = SpawnToughHero();
    Floor(1).FloorUnlock(9);
    // The two stand as mirror images at the same distance, so they come into reach at about the
    // same time.
    Enemy& left = SpawnEnemy(Floor(1), {-0.25f, 0.0f, 0.9f}, glm::vec3(-0.25f, 0.0f, 0.0f));
    Enemy& right = SpawnEnemy(Floor(1), {0.25f, 0.0f, 0.9f}, glm::vec3(0.25f, 0.0f, 0.0f));
    ASSERT_TRUE(RunUntil([&] { return hero.EnemyList().size() == 2u; }, 3.0f));
    EXPECT_EQ(hero.State(), HeroState::Attack);
    const float leftBefore = left.Hp();
    const float rightBefore = right.Hp();
    const std::vector<float> swings = Swings(7.6f);
    ASSERT_GE(swings.size(), 5u);
    for (size_t i = 1; i < swings.size(); ++i)
    {
        // If the second enemy started a rhythm of its own, its swings would fall between the
        // others and make gaps shorter than attackCD.
        EXPECT_NEAR(swings[i] - swings[i - 1], hero.tuning.attackCD, 1.5f * Step);
    }
    EXPECT_LE(leftBefore - left.Hp(), static_cast<float>(swings.size()) + 1.0f);
    EXPECT_LE(rightBefore - right.Hp(), static_cast<float>(swings.size()) + 1.0f);
    // The upper bounds above would also hold if nobody were hit, so at least one enemy must have
    // lost health.
    EXPECT_GT((leftBefore - left.Hp()) + (rightBefore - right.Hp()), 0.0f);
}

TEST_F(HeroViewTest, DiesUnderAGraveMarkerAndIsRebornAfterThreeSecondsWithTheEnemiesResuming)
{
    // The log is opened before the hero is spawned, so that the messages of the whole test are
    // counted.
    MsgLog messages({SendType::FreshSkill, SendType::Reborn});
    HeroView& hero = SpawnHero();
    HeroInfo& heroInfo = *World().heroInfo;
    Floor(1).FloorUnlock(9);
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 1.2f}, glm::vec3(0.0f));
    // With 1 health against 9 damage, one blow that gets through is enough to kill.
    heroInfo.hp = 1.0f;
    ASSERT_TRUE(RunUntil([&] { return hero.State() == HeroState::Die; }, 5.0f));

    // Health stops at 0 and does not take the rest of the blow as a negative value.
    EXPECT_FLOAT_EQ(heroInfo.hp, 0.0f);
    EXPECT_TRUE(heroInfo.isOnReborn);
    // The model is a child of the hero and is hidden by itself, so the hero's root keeps its place
    // for the grave and the rebirth.
    EXPECT_FALSE(hero.Trans->Find("Hero")->gameObject()->activeSelf());
    EXPECT_FALSE(hero.GetParts().bloodUITF->gameObject()->activeSelf());
    EXPECT_FALSE(hero.IsAttack());
    EXPECT_EQ(enemy.State(), EnemyState::Idle);
    EXPECT_EQ(messages.Count(SendType::FreshSkill), 1);
    GameObject* grave = ActiveCemetery();
    ASSERT_NE(grave, nullptr);
    EXPECT_LT(glm::length(grave->transform()->position() - hero.Trans->position()), 1e-4f);
    EXPECT_TRUE(hero.GetParts().smokeFX->isPlaying());
    // Dead heroes take no blows.
    hero.OnHit(5.0f);
    EXPECT_FLOAT_EQ(heroInfo.hp, 0.0f);

    Seconds(1.5f);
    const Image* progress = grave->GetComponent<CemeteryProxy>()->imgProgress;
    ASSERT_NE(progress, nullptr);
    // Half of the three seconds have passed, so the marker is half full.
    EXPECT_NEAR(progress->fillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(enemy.State(), EnemyState::Idle);

    // 1.5 s of the countdown are left, and the wait allows 0.1 s on top.
    ASSERT_TRUE(RunUntil([&] { return hero.State() != HeroState::Die; }, 1.6f));
    EXPECT_EQ(messages.Count(SendType::Reborn), 1);
    // The enemy never left, so the hero goes straight to Attack and not to Idle.
    EXPECT_EQ(hero.State(), HeroState::Attack);
    // With the enemy still in reach the first swing follows at once.
    Seconds(2 * Step);
    const AnimatorStateInfo swing = hero.GetParts().anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(swing.IsName("Attack_1") || swing.IsName("Attack_2")) << swing.name;
    EXPECT_FLOAT_EQ(heroInfo.hp, heroInfo.maxHp);
    EXPECT_TRUE(hero.Trans->Find("Hero")->gameObject()->activeSelf());
    EXPECT_TRUE(hero.GetParts().bloodUITF->gameObject()->activeSelf());
    EXPECT_EQ(ActiveCemetery(), nullptr);
    // One message came with the death and a second with the rebirth.
    EXPECT_EQ(messages.Count(SendType::FreshSkill), 2);

    // The reappearing hero collider enters the enemy's trigger: it swings again, and the hero too.
    ASSERT_TRUE(RunUntil([&] { return enemy.State() == EnemyState::Attack; }, 0.5f));
    const float hpBack = heroInfo.hp;
    const float enemyHp = enemy.Hp();
    Seconds(2.0f);
    // Both must lose health again. If the contact were not renewed after the rebirth, one side
    // would stand and do nothing.
    EXPECT_LT(heroInfo.hp, hpBack);
    EXPECT_LT(enemy.Hp(), enemyHp);
}

TEST_F(HeroViewTest, TheSkillSpinsTheHeroWithDoubleDamageUntilItEnds)
{
    HeroView& hero = SpawnToughHero();
    Floor(1).FloorUnlock(9);
    // The skill is started with its waiting time at 0. Further down, the same field reads 60 once
    // the skill has been ended by death.
    ADTimeMgr::Instance().curSkillTime = 0.0f;
    ADTimeMgr::Instance().UseSkill();
    hero.FreshUseSkill(); // the manager passes the start on to the current hero
    EXPECT_EQ(hero.State(), HeroState::Skill);
    EXPECT_TRUE(hero.GetParts().anim->GetBool("skill"));
    Transform* model = hero.Trans->Find("Hero");
    const float yaw0 = model->localEulerAngles().y;
    Seconds(0.1f);
    float turned = yaw0 - model->localEulerAngles().y;
    // Yaw falls as the hero spins and wraps at 360. From 10 to 270 the difference is -260; adding
    // 720 gives 460, and the remainder is the true turn of 100.
    turned = std::fmod(turned + 720.0f, 360.0f);
    // 100 degrees in 0.1 s is a spin of about 1000 degrees a second.
    EXPECT_NEAR(turned, 100.0f, 8.0f);
    Seconds(0.2f);
    EXPECT_TRUE(hero.GetParts().skillFX->gameObject()->activeInHierarchy()); // the skill clip shows the whirl

    // New enemies in reach do not interrupt the spin; every blow is doubled.
    Enemy& enemy = SpawnEnemy(Floor(1), {0.0f, 0.0f, 1.2f}, glm::vec3(0.0f));
    ASSERT_TRUE(RunUntil([&] { return enemy.Hp() < enemy.MaxHp(); }, 4.0f));
    // Contact puts an enemy on the list but leaves the state alone, so the hero has something to
    // attack when the skill ends.
    EXPECT_EQ(hero.State(), HeroState::Skill);
    EXPECT_FALSE(hero.EnemyList().empty());
    // The hero's blows (Power 0: 1 each) show doubled; the enemy's own blows on the hero are its ATK.
    EXPECT_NE(std::find(damageShown.begin(), damageShown.end(), 2.0f), damageShown.end());
    // A single 1 would be a blow that was not doubled.
    EXPECT_EQ(std::find(damageShown.begin(), damageShown.end(), 1.0f), damageShown.end());

    // The active phase ends after 15 s; the manager tells the hero, which attacks what is in reach.
    ASSERT_TRUE(RunUntil([] { return !ADTimeMgr::Instance().IsUseSkill; }, 15.5f));
    // The flag alone does not change the hero. It leaves the spin when it is told.
    hero.FreshUseSkill();
    EXPECT_EQ(hero.State(), HeroState::Attack);
    EXPECT_FALSE(hero.GetParts().anim->GetBool("skill"));
    EXPECT_FALSE(hero.GetParts().skillFX->gameObject()->activeSelf());
}

TEST_F(HeroViewTest, TheSkillEndingWithNothingInReachIdlesAndDeathDuringItEndsIt)
{
    HeroView& hero = SpawnHero();
    ADTimeMgr::Instance().curSkillTime = 0.0f;
    ADTimeMgr::Instance().UseSkill();
    hero.FreshUseSkill();
    // The flag is cleared by hand, which ends the skill without waiting out its 15 s.
    ADTimeMgr::Instance().IsUseSkill = false;
    hero.FreshUseSkill();
    EXPECT_EQ(hero.State(), HeroState::Idle);

    ADTimeMgr::Instance().curSkillTime = 0.0f;
    ADTimeMgr::Instance().UseSkill();
    hero.FreshUseSkill();
    ASSERT_EQ(hero.State(), HeroState::Skill);
    hero.OnHit(1000.0f);
    EXPECT_EQ(hero.State(), HeroState::Die);
    // Death has to clear the shared flag too, or the reborn hero would find the skill still
    // running.
    EXPECT_FALSE(ADTimeMgr::Instance().IsUseSkill);
    // No frame has run since the blow, so the full 60 can be compared exactly.
    EXPECT_FLOAT_EQ(ADTimeMgr::Instance().curSkillTime, 60.0f);
}

// One blow with the state before and after it. With shield 3, health 10 and blow 5 the shield
// takes 3 and the other 2 come off health, which leaves 0 and 8.
struct HitCase
{
    float shield;
    float hp;
    float blow;
    float shieldAfter;
    float hpAfter;
};

class HeroHitTest : public HeroViewTest, public ::testing::WithParamInterface<HitCase>
{
};

TEST_P(HeroHitTest, TheShieldTakesTheBlowFirstAndTheWholeBlowShows)
{
    const HitCase hit = GetParam();
    HeroView& hero = SpawnHero();
    HeroInfo& heroInfo = *World().heroInfo;
    // Maximum and current shield are set together, so the hero starts with a full shield, or with
    // none at all when the case says 0.
    heroInfo.maxShield = heroInfo.shiled = hit.shield;
    heroInfo.hp = hit.hp;
    hero.OnHit(hit.blow);
    EXPECT_FLOAT_EQ(heroInfo.shiled, hit.shieldAfter);
    EXPECT_FLOAT_EQ(heroInfo.hp, hit.hpAfter);
    // One blow makes one text with its full size, even when it is split: 5 is shown, not 3 and 2.
    ASSERT_EQ(damageShown.size(), 1u);
    EXPECT_FLOAT_EQ(damageShown[0], hit.blow);
    // The shield effect plays only if some shield is left. A blow that uses it up exactly does not
    // start it.
    EXPECT_EQ(hero.GetParts().shieldFX->isPlaying(), hit.shieldAfter > 0.0f);
    EXPECT_TRUE(hero.GetParts().bloodUITF->gameObject()->activeSelf() == (hit.hpAfter > 0.0f));
}

// The cases are a shield broken with damage left over, one used up exactly, one that holds, and a
// blow that kills a hero without a shield.
INSTANTIATE_TEST_SUITE_P(Blows, HeroHitTest,
                         ::testing::Values(HitCase{3, 10, 5, 0, 8}, HitCase{3, 10, 3, 0, 10},
                                           HitCase{3, 10, 2, 1, 10}, HitCase{0, 2, 2, 0, 0}),
                         [](const ::testing::TestParamInfo<HitCase>& caseInfo)
                         {
                             const HitCase& hit = caseInfo.param;
                             // Test names must be unique and made of letters and digits, so the
                             // figures are cut to whole numbers, as in Shield3Hp10Blow5.
                             return "Shield" + std::to_string(static_cast<int>(hit.shield)) + "Hp" +
                                    std::to_string(static_cast<int>(hit.hp)) + "Blow" +
                                    std::to_string(static_cast<int>(hit.blow));
                         });

struct EquipCase
{
    UpgradeType kind;
    int level;
    std::vector<bool> shown; // weapons or shields by index; armour by slot
};

class HeroEquipTest : public HeroViewTest, public ::testing::WithParamInterface<EquipCase>
{
};

TEST_P(HeroEquipTest, EquipmentShowsTheModelsOfItsUpgradeLevel)
{
    const EquipCase equip = GetParam();
    HeroView& hero = SpawnHero();
    Line(equip.kind).SetLevel(equip.level);
    // A new level changes no model until FreshStep reads it.
    hero.FreshStep();
    std::vector<bool> shown;
    if (equip.kind == UpgradeType::Health)
    {
        for (int slot = 0; slot < 5; ++slot)
        {
            // The slot must have a part before front() is used, as front() on an empty list is
            // undefined.
            ASSERT_FALSE(hero.ArmourDic().at(slot).empty()) << hero.tuning.equipIndex[slot];
            const bool first = hero.ArmourDic().at(slot).front()->gameObject()->activeSelf();
            for (Transform* part : hero.ArmourDic().at(slot))
            {
                // A slot can have several parts, which must show or hide together. That is why one
                // value can stand for the slot.
                EXPECT_EQ(part->gameObject()->activeSelf(), first);
            }
            shown.push_back(first);
        }
    }
    else
    {
        for (Transform* part : hero.EquipDic().at(equip.kind))
        {
            shown.push_back(part->gameObject()->activeSelf());
        }
    }
    EXPECT_EQ(shown, equip.shown);
}

// A new step comes every five levels. Weapons and shields show one model, at level / 5 and no
// higher than 4: level 19 gives 3, level 60 gives 12 and stops at 4. Armour adds up instead: level
// 12 shows the first two slots, level 25 and above all five.
INSTANTIATE_TEST_SUITE_P(
    Levels, HeroEquipTest,
    ::testing::Values(EquipCase{UpgradeType::Power, 0, {true, false, false, false, false}},
                      EquipCase{UpgradeType::Power, 4, {true, false, false, false, false}},
                      EquipCase{UpgradeType::Power, 5, {false, true, false, false, false}},
                      EquipCase{UpgradeType::Power, 19, {false, false, false, true, false}},
                      EquipCase{UpgradeType::Power, 20, {false, false, false, false, true}},
                      EquipCase{UpgradeType::Power, 60, {false, false, false, false, true}},
                      EquipCase{UpgradeType::Defence, 0, {true, false, false, false, false}},
                      EquipCase{UpgradeType::Defence, 10, {false, false, true, false, false}},
                      EquipCase{UpgradeType::Health, 0, {false, false, false, false, false}},
                      EquipCase{UpgradeType::Health, 5, {true, false, false, false, false}},
                      EquipCase{UpgradeType::Health, 12, {true, true, false, false, false}},
                      EquipCase{UpgradeType::Health, 25, {true, true, true, true, true}},
                      EquipCase{UpgradeType::Health, 99, {true, true, true, true, true}}),
    [](const ::testing::TestParamInfo<EquipCase>& caseInfo)
    { return std::string(UpgradeTypeName(caseInfo.param.kind)) + std::to_string(caseInfo.param.level); });

TEST_F(HeroViewTest, EquipmentStaysAsItIsUntilAllThreeGroupsHaveReported)
{
    // The hero is built by hand here, so that its equipment groups can be reported one at a time.
    GameObject* go = InstantiateMgr::Instance().GetFromObjectPool("Hero", "Hero");
    go->transform()->SetParent(heroAnchor, false);
    HeroView hero(go, this);
    hero.SetData(World().heroInfo.get());
    Line(UpgradeType::Power).SetLevel(20);
    std::vector<EquipFind*> groups = go->GetComponentsInChildren<EquipFind>(true);
    EquipFind* weapons = nullptr;
    EquipFind* shields = nullptr;
    for (EquipFind* group : groups)
    {
        // The order of the groups is not relied on. A group of another kind leaves the pointer as
        // it was.
        weapons = group->upgradeType == UpgradeType::Power ? group : weapons;
        shields = group->upgradeType == UpgradeType::Defence ? group : shields;
    }
    ASSERT_NE(weapons, nullptr);
    ASSERT_NE(shields, nullptr);
    // Level 20 is already set, but two reports out of three must not change a model yet.
    hero.EquipFind(weapons->equipList, UpgradeType::Power);
    hero.EquipFind(shields->equipList, UpgradeType::Defence);
    for (Transform* part : weapons->equipList)
    {
        EXPECT_TRUE(part->gameObject()->activeSelf()); // as the template has them
    }
    for (EquipFind* group : groups)
    {
        // The armour group reports last and completes the three, which makes the hero apply the
        // levels to the weapons as well.
        if (group->upgradeType == UpgradeType::Health)
        {
            hero.EquipFind(group->equipList, UpgradeType::Health);
        }
    }
    // Level 20 / 5 gives index 4, so the first weapon is hidden and the fifth one shows.
    EXPECT_FALSE(weapons->equipList[0]->gameObject()->activeSelf());
    EXPECT_TRUE(weapons->equipList[4]->gameObject()->activeSelf());
    // Weapon parts relay their contacts to the hero.
    EXPECT_EQ(weapons->equipList[2]->gameObject()->GetComponent<TriggerProxy>()->onTriggerEnter.Count(), 1);
    // The weapon relays hold handlers registered for this local HeroView, so it is cleared while
    // it still exists.
    hero.ClearData();
}
} // namespace
