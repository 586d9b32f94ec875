// On the game's layers a crowd of enemies never pairs with itself: the only contacts are the ones the
// fight reads, between an enemy and the hero.
#include "scene/GameLayers.h"
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace
{
// Every enter on its object, as (own collider's object, other's object).
class EnterLog : public Component
{
public:
    bool WantsUpdate() const override { return false; }
    void OnTriggerEnter(Collider* other) override
    {
        seen->insert({gameObject()->name, other->gameObject()->name});
    }

    std::set<std::pair<std::string, std::string>>* seen = nullptr;
};

class GameLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        Physics::ResetLayerCollisions();
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        Time::Reset();
        Physics::ResetLayerCollisions();
        FrameLoop::RunFrame(1.0f / 60.0f);
    }
    static void Step() { FrameLoop::RunFrame(1.0f / 60.0f); }

    // A shown copy of the template at `at`, each collider's object noting its enters.
    GameObject* Place(const std::string& path, const glm::vec3& at)
    {
        const Template* original = Template::Load(path);
        EXPECT_NE(original, nullptr) << path;
        if (!original)
        {
            return nullptr;
        }
        GameObject* go = Object::Instantiate(original);
        go->transform()->SetPosition(at);
        for (Collider* collider : go->GetComponentsInChildren<Collider>(true))
        {
            collider->gameObject()->AddComponent<EnterLog>()->seen = &enters;
        }
        go->SetActive(true);
        return go;
    }
    // Where a collider's object lives: "Hero" or "Enemy".
    static std::string Side(const std::string& objectName)
    {
        static const std::set<std::string> hero{"Hero(Clone)", "mixamorig_Hips", "Weapon_0", "Weapon_1",
                                                "Weapon_2",    "Weapon_3",       "Weapon_4"};
        return hero.count(objectName) ? "Hero" : "Enemy";
    }

    LogCapture log; // enemies without a nav mesh say so
    std::set<std::pair<std::string, std::string>> enters;
};
} // namespace

TEST_F(GameLayersTest, ACrowdOfEnemiesPairsWithNothingButTheHero)
{
    GameLayers::Apply();
    for (int i = 0; i < 4; ++i)
    {
        Place("Prefab/Enemy/Enemy_1", {5.0f + 0.05f * static_cast<float>(i), 0.0f, 0.0f});
    }
    Step();
    EXPECT_EQ(PhysicsWorld::Instance().BroadphasePairCount(), 0);
    EXPECT_TRUE(enters.empty());

    Place("Prefab/Hero/Hero", {5.0f, 0.0f, 0.0f});
    Step();
    EXPECT_GT(PhysicsWorld::Instance().BroadphasePairCount(), 0);
    for (const auto& [self, other] : enters)
    {
        EXPECT_NE(Side(self), Side(other)) << self << " met " << other;
    }
    // The four contacts the fight reads: an enemy's reach and strike find the hero's body, the hero's
    // reach finds an enemy's body.
    EXPECT_TRUE(enters.count({"Enemy_1(Clone)", "mixamorig_Hips"}));
    EXPECT_TRUE(enters.count({"Skin", "mixamorig_Hips"}));
    EXPECT_TRUE(enters.count({"Hero(Clone)", "Hurt"}));
    EXPECT_TRUE(enters.count({"mixamorig_Hips", "Enemy_1(Clone)"}));
}

TEST_F(GameLayersTest, WithoutTheMatrixTheSameCrowdPairsWithItself)
{
    // The fixture itself overlaps: every layer meeting every layer gives the crowd its own pairs.
    for (int i = 0; i < 4; ++i)
    {
        Place("Prefab/Enemy/Enemy_1", {5.0f + 0.05f * static_cast<float>(i), 0.0f, 0.0f});
    }
    Step();
    EXPECT_GT(PhysicsWorld::Instance().BroadphasePairCount(), 0);
    EXPECT_FALSE(enters.empty());
}
