#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
// A second base ahead of Component's place in the object, so the Component and Listener parts lie
// at different addresses from the start of the object.
struct Listener
{
    virtual ~Listener() = default;
    int heard = 0;
};

class Plain : public Component
{
};

class Special : public Plain
{
};

class Hearing : public Listener, public Component
{
};

class ComponentLookupTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }
};

TEST_F(ComponentLookupTest, FindsEachKindByItsOwnTypeAndItsBasesAgainAndAgain)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Hearing* hearing = a->AddComponent<Hearing>();
    Special* special = b->AddComponent<Special>();
    Plain* plain = a->AddComponent<Plain>();

    // The second and later look-ups of one kind take the remembered path: they must agree with the first.
    for (int pass = 0; pass < 3; ++pass)
    {
        EXPECT_EQ(a->GetComponent<Hearing>(), hearing) << pass;
        EXPECT_EQ(a->GetComponent<Listener>(), static_cast<Listener*>(hearing)) << pass;
        EXPECT_EQ(a->GetComponent<Plain>(), plain) << pass;
        EXPECT_EQ(a->GetComponent<Special>(), nullptr) << pass;
        EXPECT_EQ(b->GetComponent<Plain>(), static_cast<Plain*>(special)) << pass;
        EXPECT_EQ(b->GetComponent<Special>(), special) << pass;
        EXPECT_EQ(b->GetComponent<Listener>(), nullptr) << pass;
        EXPECT_EQ(b->GetComponent<Hearing>(), nullptr) << pass;
        EXPECT_EQ(a->GetComponents<Component>().size(), 3u) << pass; // Transform, Hearing, Plain
    }
    a->GetComponent<Listener>()->heard = 7;
    EXPECT_EQ(hearing->heard, 7);
}

TEST_F(ComponentLookupTest, DestroyedComponentIsNoLongerFound)
{
    GameObject* a = GameObject::Create("a");
    Plain* plain = a->AddComponent<Plain>();
    ASSERT_EQ(a->GetComponent<Plain>(), plain);
    Object::Destroy(plain);
    EXPECT_EQ(a->GetComponent<Plain>(), nullptr);
}

TEST_F(ComponentLookupTest, WorldRotationAndScaleFollowEveryAncestor)
{
    Transform* top = GameObject::Create("top")->transform();
    Transform* mid = GameObject::Create("mid", top)->transform();
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

    // Read first, so what is remembered has to be thrown away by each change below.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->lossyScale(), glm::vec3(1.0f), 1e-6f)));
    top->SetLocalScale(glm::vec3(2.0f));
    mid->SetLocalScale(glm::vec3(1.0f, 3.0f, 1.0f));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->lossyScale(), glm::vec3(2.0f, 6.0f, 2.0f), 1e-6f)));

    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->forward(), glm::vec3(0, 0, 1), 1e-5f)));
    top->SetLocalRotation(turn);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->forward(), glm::vec3(1, 0, 0), 1e-5f)));
    mid->SetLocalRotation(turn);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->forward(), glm::vec3(0, 0, -1), 1e-5f)));

    // A new parent: the world values come from the new chain (the local pose kept).
    Transform* other = GameObject::Create("other")->transform();
    leaf->SetParent(other, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->lossyScale(), glm::vec3(1.0f), 1e-6f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->forward(), glm::vec3(0, 0, 1), 1e-5f)));
    other->SetLocalScale(glm::vec3(0.5f));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf->lossyScale(), glm::vec3(0.5f), 1e-6f)));
}
} // namespace
