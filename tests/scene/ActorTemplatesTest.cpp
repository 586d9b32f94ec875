// The actor templates carry every child, tag, collider, agent, animator state and parameter the code
// looks up, and build without a single asset error.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scene/CemeteryProxy.h"
#include "scene/EquipFind.h"
#include "scene/FxCoinProxy.h"
#include "scene/FxDamageProxy.h"
#include "scene/FxEarnProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{
// Clears the active scene on both sides of a test, so instances neither come from an earlier test
// nor stay for a later one.
class ActorTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }

    // A copy of the template, built and checked for asset errors.
    GameObject* Build(const std::string& path)
    {
        const Template* original = Template::Load(path);
        EXPECT_NE(original, nullptr) << path;
        // EXPECT does not stop the method, and ASSERT cannot be used in one that returns a value,
        // so a missing template is reported and answered with null. Callers assert on the result
        // before using it.
        if (!original)
        {
            return nullptr;
        }
        GameObject* go = Object::Instantiate(original);
        // The log covers the whole test, so a later Build also looks again at entries from earlier
        // ones.
        for (const LogEntry& entry : log.Entries())
        {
            EXPECT_NE(entry.level, LogLevel::Error) << path << ": " << entry.text;
        }
        return go;
    }
    // A missing child fails here with its path. A missing component gives a silent null, which the
    // caller has to check.
    template <class T> static T* At(GameObject* go, const std::string& path)
    {
        Transform* found = go->transform()->Find(path);
        EXPECT_NE(found, nullptr) << go->name << "/" << path;
        return found ? found->gameObject()->GetComponent<T>() : nullptr;
    }
    // Name and type must both match: a trigger declared as a bool under the right name counts as
    // absent.
    static bool HasParameter(const Animator* anim, const std::string& name,
                             AnimatorController::ParameterType type)
    {
        const auto& list = anim->controller()->parameters();
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& p) { return p.name == name && p.type == type; });
    }

    // A member, so capturing starts with the fixture object, before SetUp and before any template
    // is built.
    LogCapture log;
};

// The parameter is the enemy level, which selects both the prefab and the material.
class EnemyTemplateTest : public ActorTemplatesTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EnemyTemplateTest, AnEnemyTemplateCarriesWhatTheEnemyLooksUp)
{
    const int level = GetParam();
    const std::string name = "Enemy_" + std::to_string(level);
    GameObject* go = Build("Prefab/Enemy/" + name);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, name + "(Clone)");
    EXPECT_FALSE(go->activeSelf()); // nothing runs until the board starts it

    EXPECT_NE(go->GetComponent<NavMeshAgent>(), nullptr);
    Collider* touch = go->GetComponent<Collider>();
    ASSERT_NE(touch, nullptr);
    EXPECT_TRUE(touch->isTrigger);
    ASSERT_NE(go->GetComponent<Rigidbody>(), nullptr);

    Animator* anim = At<Animator>(go, "Enemy");
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller(), nullptr);
    EXPECT_TRUE(HasParameter(anim, "isMove", AnimatorController::ParameterType::Bool));
    EXPECT_TRUE(HasParameter(anim, "attack", AnimatorController::ParameterType::Trigger));
    EXPECT_TRUE(HasParameter(anim, "die", AnimatorController::ParameterType::Trigger));
    // A negative index means the state does not exist.
    EXPECT_GE(anim->controller()->FindState("Die"), 0);

    // The root is inactive, so inactive children have to be included or the search could come back
    // empty.
    std::vector<CapsuleCollider*> capsules =
        go->transform()->Find("Enemy")->gameObject()->GetComponentsInChildren<CapsuleCollider>(true);
    // Stops here when there is none, as front() on an empty vector is undefined.
    ASSERT_FALSE(capsules.empty());
    Transform* body = capsules.front()->transform();
    EXPECT_TRUE(capsules.front()->isTrigger);
    // The capsule sits below the root but must belong to the root's rigidbody, so that its
    // contacts are those of the whole enemy.
    EXPECT_EQ(capsules.front()->attachedRigidbody()->transform(), go->transform());
    int tagged = 0;
    // The search also returns the body's own colliders. The tag must sit on one direct child and
    // not on the body, hence the two checks and the exact count after the loop.
    for (Collider* col : body->gameObject()->GetComponentsInChildren<Collider>(true))
    {
        if (col->gameObject()->CompareTag("Enemy"))
        {
            ++tagged;
            EXPECT_NE(col->transform(), body);
            EXPECT_EQ(col->transform()->parent(), body); // the hero hits the HitProxy of its parent
            EXPECT_EQ(col->attachedRigidbody()->transform(), go->transform());
        }
    }
    EXPECT_EQ(tagged, 1);

    SkinnedMeshRenderer* skin = At<SkinnedMeshRenderer>(go, "Enemy/Skin");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->materialPath(), "Material/" + name);
    // A path that does not resolve would show as the default material, so comparing with it proves
    // that the material exists.
    EXPECT_NE(Material::Load("Material/" + name), Material::Default());
    EXPECT_NE(At<Image>(go, "BloodUI/imgBlood"), nullptr);
    EXPECT_NE(At<Image>(go, "BloodUI/imgShield"), nullptr);
    EXPECT_NE(At<Canvas>(go, "BloodUI"), nullptr);
    EXPECT_EQ(go->transform()->Find("BloodUI")->gameObject()->layer, 5);
    for (const char* anchor : {"coinCount", "gemCount", "damageCount"})
    {
        EXPECT_NE(go->transform()->Find(anchor), nullptr) << anchor;
    }
}

// The upper bound is excluded, so this makes nine tests, Level1 to Level9.
INSTANTIATE_TEST_SUITE_P(Levels, EnemyTemplateTest, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& caseInfo)
                         { return "Level" + std::to_string(caseInfo.param); });

// Each colour becomes a string so that a set can hold it; nine entries from nine materials mean
// that no two are equal. to_string keeps six decimals, so smaller differences would count as
// equal.
TEST_F(ActorTemplatesTest, EveryEnemyLevelLooksDifferent)
{
    std::set<std::string> colours;
    for (int level = 1; level <= 9; ++level)
    {
        const Material* material = Material::Load("Material/Enemy_" + std::to_string(level));
        colours.insert(std::to_string(material->color.r) + "," + std::to_string(material->color.g) + "," +
                       std::to_string(material->color.b));
    }
    EXPECT_EQ(colours.size(), 9u);
    EXPECT_NE(Material::Load("Material/Gold"), Material::Default());
}

TEST_F(ActorTemplatesTest, TheHeroTemplateCarriesWhatTheHeroLooksUp)
{
    GameObject* go = Build("Prefab/Hero/Hero");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf()); // the equipment markers report when the hero view shows it
    Collider* reach = go->GetComponent<Collider>();
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(reach->isTrigger);
    // Searches the whole hierarchy including inactive objects, because a body on a child would
    // count as well.
    EXPECT_EQ(go->GetComponentInChildren<Rigidbody>(true), nullptr); // contacts need the enemies' bodies

    Animator* anim = At<Animator>(go, "Hero");
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller(), nullptr);
    EXPECT_TRUE(HasParameter(anim, "attack_1", AnimatorController::ParameterType::Trigger));
    EXPECT_TRUE(HasParameter(anim, "attack_2", AnimatorController::ParameterType::Trigger));
    EXPECT_TRUE(HasParameter(anim, "skill", AnimatorController::ParameterType::Bool));
    // The default state is an index into the state list, so its name has to be looked up there.
    EXPECT_EQ(anim->controller()->states()[anim->controller()->defaultState()].name, "Idle");

    Transform* hips = go->transform()->Find("Hero/mixamorig_Hips");
    ASSERT_NE(hips, nullptr);
    // The hips are the solid, tagged body, while the root collider checked above is a trigger that
    // only senses. The two must not swap roles.
    EXPECT_EQ(hips->gameObject()->tag, "Hero");
    ASSERT_NE(hips->gameObject()->GetComponent<Collider>(), nullptr);
    EXPECT_FALSE(hips->gameObject()->GetComponent<Collider>()->isTrigger);
    EXPECT_NE(go->transform()->Find("coinCount"), nullptr);
    EXPECT_NE(At<ParticleSystem>(go, "smokeFX"), nullptr);
    EXPECT_NE(At<ParticleSystem>(go, "Hero/skillFX"), nullptr);
    EXPECT_NE(At<ParticleSystem>(go, "Shield"), nullptr);
    EXPECT_NE(At<Image>(go, "BloodUI/imgBlood"), nullptr);
    EXPECT_NE(At<Image>(go, "BloodUI/imgShield"), nullptr);

    const std::set<std::string> slots{"Shoes", "Belt", "Handguard", "Shoulder", "Helmet"};
    std::set<std::string> slotsSeen;
    std::set<UpgradeType> kinds;
    for (EquipFind* group : go->GetComponentsInChildren<EquipFind>(true))
    {
        kinds.insert(group->upgradeType);
        Transform* own = group->transform();
        ASSERT_GT(own->childCount(), 0) << own->gameObject()->name;
        // Health groups hold armour parts told apart by tag, not a row of five variants, so they
        // get their own checks and skip the count below.
        if (group->upgradeType == UpgradeType::Health)
        {
            for (Transform* part : own->Children())
            {
                EXPECT_TRUE(slots.count(part->gameObject()->tag)) << part->gameObject()->name;
                slotsSeen.insert(part->gameObject()->tag);
            }
            continue;
        }
        // Power and Defence groups need exactly five children each.
        EXPECT_EQ(own->childCount(), 5) << own->gameObject()->name;
        if (group->upgradeType == UpgradeType::Power)
        {
            for (Transform* weapon : own->Children())
            {
                Collider* blade = weapon->gameObject()->GetComponent<Collider>();
                ASSERT_NE(blade, nullptr) << weapon->gameObject()->name;
                EXPECT_TRUE(blade->isTrigger);
                // A weapon tagged like the hips could be taken for the hero's own body when it
                // touches something.
                EXPECT_NE(weapon->gameObject()->tag, "Hero");
            }
        }
    }
    // Equality of sets fails on a missing kind as well as on an extra one. For the slots, the loop
    // already rejects unknown tags, so this catches a slot without any part.
    EXPECT_EQ(kinds, (std::set<UpgradeType>{UpgradeType::Power, UpgradeType::Defence, UpgradeType::Health}));
    EXPECT_EQ(slotsSeen, slots);
}

TEST_F(ActorTemplatesTest, TheGraveMarkerAndTheEffectsCarryWhatTheBoardLooksUp)
{
    GameObject* grave = Build("Prefab/Cemetery/Cemetery");
    ASSERT_NE(grave, nullptr);
    EXPECT_NE(grave->transform()->Find("imgBG"), nullptr);
    Image* progress = At<Image>(grave, "imgBG/imgProgress");
    ASSERT_NE(progress, nullptr);
    // The image has to be of the filled type to show progress as a partly drawn picture.
    EXPECT_EQ(progress->type(), Image::Type::Filled);
    EXPECT_NE(grave->GetComponent<CemeteryProxy>(), nullptr);

    for (const char* burst : {"BloodFX", "CoinFX", "GemFX", "ShieldFX"})
    {
        GameObject* fx = Build(std::string("Prefab/Particle/") + burst);
        ASSERT_NE(fx, nullptr);
        ParticleSystem* cash = At<ParticleSystem>(fx, "getcash");
        ASSERT_NE(cash, nullptr) << burst;
        // Code that sets the particle numbers reads and writes burst 0, so at least one burst must
        // exist.
        EXPECT_GE(cash->burstCount(), 1) << burst;
    }
    GameObject* dust = Build("Prefab/Particle/Dust");
    ASSERT_NE(dust, nullptr);
    // Dust needs no particular child name; a particle system anywhere below the root is enough.
    EXPECT_NE(dust->GetComponentInChildren<ParticleSystem>(true), nullptr);

    // The damage text and both earning texts are looked up under the same child name, so the
    // constant of FxDamageProxy serves for all three.
    for (const char* text : {"hpCount", "coinCount", "gemCount"})
    {
        GameObject* fx = Build(std::string("Prefab/Particle/") + text);
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(At<Text>(fx, FxDamageProxy::TextChild), nullptr) << text;
        EXPECT_NE(fx->GetComponent<Animator>(), nullptr) << text;
        EXPECT_EQ(fx->layer, 5);
    }
    // The proxies differ although the layout is shared: damage text carries FxDamageProxy, coin
    // text FxEarnProxy. Each is checked on a fresh copy.
    EXPECT_NE(Build("Prefab/Particle/hpCount")->GetComponent<FxDamageProxy>(), nullptr);
    EXPECT_NE(Build("Prefab/Particle/coinCount")->GetComponent<FxEarnProxy>(), nullptr);
    GameObject* fly = Build("Prefab/Particle/FxFly");
    ASSERT_NE(fly, nullptr);
    EXPECT_NE(At<Image>(fly, "imgIcon"), nullptr);
    EXPECT_NE(fly->GetComponent<FxCoinProxy>(), nullptr);
}
} // namespace
