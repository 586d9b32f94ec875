// The layer matrix keeps pairs of layers that do not meet out of the collision world altogether, and
// stays reach only the components that handle them.
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Seen = std::vector<std::string>;

// Notes enters and exits; stays only while `wantsStay` says so.
class ContactNotes : public Component
{
public:
    void OnTriggerEnter(Collider* other) override { seen.push_back("Enter:" + other->name()); }
    void OnTriggerStay(Collider* other) override { seen.push_back("Stay:" + other->name()); }
    void OnTriggerExit(Collider* other) override { seen.push_back("Exit:" + other->name()); }
    bool WantsTriggerStay() const override { return wantsStay; }

    bool wantsStay = false;
    Seen seen;
};

// Keeps every contact hook at its default: it never asked for stays.
class Bystander : public Component
{
};

class LayerMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        Scene::Active().Clear();
        Time::Reset();
        Physics::ResetLayerCollisions();
        FrameLoop::RunFrame(1.0f / 60.0f); // the world forgets what the last test left
    }
    static void Step() { FrameLoop::RunFrame(1.0f / 60.0f); }

    struct Ball
    {
        GameObject* object;
        SphereCollider* collider;
        ContactNotes* notes;
    };
    // A trigger with a body at `x` on `layer`: two of them within a metre overlap and report.
    static Ball MakeBall(const std::string& name, float x, int layer)
    {
        GameObject* object = GameObject::Create(name);
        object->layer = layer;
        object->transform()->SetPosition({x, 0.0f, 0.0f});
        auto* collider = object->AddComponent<SphereCollider>();
        collider->radius = 0.5f;
        collider->isTrigger = true;
        object->AddComponent<Rigidbody>();
        return {object, collider, object->AddComponent<ContactNotes>()};
    }
};

struct MatrixCase
{
    const char* name;
    int aLayer;
    int bLayer;
    std::vector<std::pair<int, int>> ignored;
    bool reports;
};

class LayerMatrixCaseTest : public LayerMatrixTest, public ::testing::WithParamInterface<MatrixCase>
{
};
} // namespace

TEST_P(LayerMatrixCaseTest, OnlyLayersThatMeetPair)
{
    const MatrixCase& c = GetParam();
    for (const auto& [x, y] : c.ignored)
    {
        Physics::IgnoreLayerCollision(x, y);
    }
    Ball a = MakeBall("A", 0.0f, c.aLayer);
    Ball b = MakeBall("B", 0.6f, c.bLayer);
    Step();
    EXPECT_EQ(a.notes->seen, c.reports ? Seen{"Enter:B"} : Seen{});
    EXPECT_EQ(b.notes->seen, c.reports ? Seen{"Enter:A"} : Seen{});
    // A refused pair never reaches the narrow phase: Bullet keeps no pair for it at all.
    EXPECT_EQ(PhysicsWorld::Instance().BroadphasePairCount(), c.reports ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayerMatrixCaseTest,
    ::testing::Values(MatrixCase{"EveryLayerMeetsByDefault", 3, 7, {}, true},
                      MatrixCase{"IgnoredPairNeverMeets", 3, 7, {{3, 7}}, false},
                      MatrixCase{"IgnoringIsSymmetric", 3, 7, {{7, 3}}, false},
                      MatrixCase{"ALayerCanIgnoreItself", 4, 4, {{4, 4}}, false},
                      MatrixCase{"OtherIgnoredPairsDoNotMatter", 3, 7, {{3, 8}, {7, 7}, {0, 3}}, true},
                      MatrixCase{"LayersOutsideTheRangeAreRefused", 3, 7, {{3, 32}, {-1, 7}}, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LayerMatrixTest, TheMatrixAnswersForTheWholeRange)
{
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 31));
    Physics::IgnoreLayerCollision(2, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 2));
    Physics::IgnoreLayerCollision(9, 2, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(-1, 0));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 32));
}

TEST_F(LayerMatrixTest, AMatrixChangeWhileTouchingLeavesAndEntersAgain)
{
    Ball a = MakeBall("A", 0.0f, 3);
    Ball b = MakeBall("B", 0.6f, 7);
    Step();
    Physics::IgnoreLayerCollision(3, 7);
    Step();
    Step();
    EXPECT_EQ(PhysicsWorld::Instance().OverlapCount(), 0);
    Physics::IgnoreLayerCollision(3, 7, false);
    Step();
    EXPECT_EQ(a.notes->seen, (Seen{"Enter:B", "Exit:B", "Enter:B"}));
    EXPECT_EQ(b.notes->seen, (Seen{"Enter:A", "Exit:A", "Enter:A"}));
}

TEST_F(LayerMatrixTest, MovingToAnotherLayerIsJudgedAgain)
{
    Physics::IgnoreLayerCollision(3, 7);
    Ball a = MakeBall("A", 0.0f, 3);
    Ball b = MakeBall("B", 0.6f, 1);
    Step();
    b.object->layer = 7;
    Step();
    b.object->layer = 1;
    Step();
    Step();
    EXPECT_EQ(a.notes->seen, (Seen{"Enter:B", "Exit:B", "Enter:B"}));
}

TEST_F(LayerMatrixTest, APairThatStopsReportingExitsAndAStillTouchingOneStays)
{
    Ball a = MakeBall("A", 0.0f, 0);
    Ball b = MakeBall("B", 0.6f, 0);
    a.notes->wantsStay = true;
    Step();
    // B loses its body (a body on its way out no longer counts): A's trigger and body still make the
    // pair report, so it stays through the broadphase's second look.
    Object::Destroy(b.object->GetComponent<Rigidbody>());
    Step();
    Step();
    // A turns solid and loses its body too: no body is left on either side, so the pair exits.
    a.collider->isTrigger = false;
    Object::Destroy(a.object->GetComponent<Rigidbody>());
    Step();
    Step();
    EXPECT_EQ(a.notes->seen, (Seen{"Enter:B", "Stay:B", "Stay:B", "Exit:B"}));
    EXPECT_EQ(PhysicsWorld::Instance().BroadphasePairCount(), 0);
}

TEST_F(LayerMatrixTest, StaysGoOnlyToComponentsThatAskForThem)
{
    Ball a = MakeBall("A", 0.0f, 0);
    Ball b = MakeBall("B", 0.6f, 0);
    a.object->AddComponent<Bystander>();
    Step();
    Step();
    EXPECT_EQ(a.notes->seen, Seen{"Enter:B"});
    a.notes->wantsStay = true;
    Step();
    Step();
    EXPECT_EQ(a.notes->seen, (Seen{"Enter:B", "Stay:B", "Stay:B"}));
    EXPECT_EQ(b.notes->seen, Seen{"Enter:A"}); // B never asked
    b.object->transform()->SetPosition({3.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(b.notes->seen, (Seen{"Enter:A", "Exit:A"})); // exits come whether asked or not
}

// A crowd on a layer that ignores itself, packed round one ball it meets and milling about: the
// broadphase holds no pair inside the crowd, each member pairs with the ball, and the pairs go once the
// ball walks away.
TEST_F(LayerMatrixTest, ACrowdThatIgnoresItselfPairsOnlyWithWhatItMeets)
{
    constexpr int crowdLayer = 12;
    Physics::IgnoreLayerCollision(crowdLayer, crowdLayer);
    Ball hero = MakeBall("Hero", 0.0f, 9);
    std::vector<Ball> crowd;
    for (int i = 0; i < 12; ++i)
    {
        crowd.push_back(MakeBall("C" + std::to_string(i), 0.05f * static_cast<float>(i - 6), crowdLayer));
    }
    for (int step = 0; step < 10; ++step)
    {
        for (size_t i = 0; i < crowd.size(); ++i)
        {
            const float sway = 0.08f * static_cast<float>((step + static_cast<int>(i)) % 3) - 0.08f;
            crowd[i].object->transform()->Translate({0.0f, sway, 0.0f});
        }
        Step();
        EXPECT_EQ(PhysicsWorld::Instance().BroadphasePairCount(), 12) << "step " << step;
    }
    EXPECT_EQ(PhysicsWorld::Instance().OverlapCount(), 12);
    for (const Ball& member : crowd)
    {
        EXPECT_EQ(member.notes->seen, Seen{"Enter:Hero"});
    }
    hero.object->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(PhysicsWorld::Instance().OverlapCount(), 0);
    EXPECT_EQ(PhysicsWorld::Instance().BroadphasePairCount(), 0);
    EXPECT_EQ(hero.notes->seen.size(), 24u); // twelve enters, twelve exits
}
