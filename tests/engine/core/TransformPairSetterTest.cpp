/*
 * Checks that setting position and rotation in one call ends in the same state as setting them one
 * after the other. Two chains with equal values are built for each case; one gets the two single
 * setters, the other the paired one, in local or world space. Local values, world matrices, world
 * rotations and whether each version moved are then compared from the changed transform down to
 * its grandchild. A last test covers a transform without a parent.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace
{
class TransformPairSetterTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }
};

// A parent (moved, turned, scaled), the transform set and two children under it, all read once.
struct Chain
{
    Transform* parent = nullptr;
    Transform* moved = nullptr;
    // The child first, then the grandchild; Moving reads both by index, so the two must be there.
    std::vector<Transform*> below;
};

// Two calls differ in the object names alone, so both chains start from the same values and their
// results can be compared exactly.
Chain MakeChain(const std::string& name)
{
    Chain chain;
    chain.parent = GameObject::Create(name + "Parent", nullptr)->transform();
    chain.parent->SetLocalPosition({1.0f, -2.0f, 3.0f});
    chain.parent->SetLocalEulerAngles({10.0f, 35.0f, -5.0f});
    chain.parent->SetLocalScale({2.0f, 1.5f, 0.5f});
    chain.moved = GameObject::Create(name, chain.parent)->transform();
    chain.moved->SetLocalPosition({0.25f, 1.0f, -0.5f});
    chain.moved->SetLocalEulerAngles({0.0f, -20.0f, 0.0f});
    Transform* child = GameObject::Create(name + "Child", chain.moved)->transform();
    child->SetLocalPosition({0.0f, 0.5f, 0.0f});
    Transform* grandchild = GameObject::Create(name + "Grandchild", child)->transform();
    grandchild->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    chain.below = {child, grandchild};
    // Reading matrix and version of all four brings them up to date, so what changes later comes
    // from the setters under test and not from the building.
    for (Transform* t : {chain.parent, chain.moved, child, grandchild})
    {
        t->localToWorldMatrix();
        t->Version();
    }
    return chain;
}

// Ordered from the changed transform downwards, so index i means the same place in either chain.
std::vector<Transform*> Moving(const Chain& chain)
{
    return {chain.moved, chain.below[0], chain.below[1]};
}

struct PairCase
{
    const char* what;
    // Picks the world setters over the local ones, and also the space in which a kept value is
    // read.
    bool world;
    glm::vec3 position;
    glm::quat rotation;
};
} // namespace

TEST_F(TransformPairSetterTest, SettingBothAtOnceLeavesTheWorldsAndVersionChangesOfTheTwoCalls)
{
    const glm::quat turned = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, -0.1f)));
    // The same turn at length 3, which the single setter and the paired one must bring to an equal
    // stored rotation.
    const glm::quat unnormalised = turned * 3.0f;
    // The keep markers stand for the value the transform has, read from the chain in each case.
    const glm::vec3 keepPosition(1e30f);
    // No rotation has all four parts zero, so this can't be mistaken for a real case value.
    const glm::quat keepRotation(0.0f, 0.0f, 0.0f, 0.0f);
    const std::vector<PairCase> cases = {
        {"local: both change", false, {3.0f, 0.5f, -1.0f}, turned},
        {"local: only the position", false, {3.0f, 0.5f, -1.0f}, keepRotation},
        {"local: only the rotation", false, keepPosition, turned},
        {"local: neither", false, keepPosition, keepRotation},
        {"local: a rotation to be normalised", false, {3.0f, 0.5f, -1.0f}, unnormalised},
        {"world: both change", true, {-4.0f, 2.0f, 6.5f}, turned},
        {"world: only the position", true, {-4.0f, 2.0f, 6.5f}, keepRotation},
        {"world: only the rotation", true, keepPosition, turned},
        {"world: neither", true, keepPosition, keepRotation},
    };
    for (const PairCase& c : cases)
    {
        Chain two = MakeChain("Two");
        Chain one = MakeChain("One");
        // Read before any setter runs and handed to both chains; in a world case it is the world
        // position, so the setters have to turn it back into the local one it came from.
        const glm::vec3 position = c.position == keepPosition
                                       ? (c.world ? two.moved->position() : two.moved->localPosition())
                                       : c.position;
        const glm::quat rotation = c.rotation == keepRotation
                                       ? (c.world ? two.moved->rotation() : two.moved->localRotation())
                                       : c.rotation;
        // Versions are noted before the change, to be held against those after it.
        const uint64_t parentBefore = one.parent->Version();
        std::vector<uint64_t> twoBefore;
        std::vector<uint64_t> oneBefore;
        for (size_t i = 0; i < 3; ++i)
        {
            twoBefore.push_back(Moving(two)[i]->Version());
            oneBefore.push_back(Moving(one)[i]->Version());
        }
        if (c.world)
        {
            // Position goes before rotation here, and the paired call has to match the outcome of
            // this order.
            two.moved->SetPosition(position);
            two.moved->SetRotation(rotation);
            one.moved->SetPositionAndRotation(position, rotation);
        }
        else
        {
            two.moved->SetLocalPosition(position);
            two.moved->SetLocalRotation(rotation);
            one.moved->SetLocalPositionAndRotation(position, rotation);
        }
        EXPECT_EQ(one.moved->localPosition(), two.moved->localPosition()) << c.what;
        EXPECT_EQ(one.moved->localRotation(), two.moved->localRotation()) << c.what;
        for (size_t i = 0; i < 3; ++i)
        {
            Transform* a = Moving(one)[i];
            Transform* b = Moving(two)[i];
            EXPECT_EQ(a->localToWorldMatrix(), b->localToWorldMatrix()) << c.what << ": transform " << i;
            EXPECT_EQ(a->rotation(), b->rotation()) << c.what << ": transform " << i;
            // Whether a version changed is compared, not its number: two calls may raise it more
            // often than one. In the cases that change neither value, both chains must agree on
            // that as well.
            EXPECT_EQ(a->Version() != oneBefore[i], b->Version() != twoBefore[i])
                << c.what << ": transform " << i;
        }
        // A change must spread downwards only, so the parent keeps its version.
        EXPECT_EQ(one.parent->Version(), parentBefore) << c.what << ": the parent";
    }
}

TEST_F(TransformPairSetterTest, ARootSetInWorldSpaceTakesTheValuesAsItsOwn)
{
    Transform* root = GameObject::Create("Root", nullptr)->transform();
    Transform* child = GameObject::Create("Child", root)->transform();
    child->SetLocalPosition({0.0f, 0.0f, 1.0f});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    root->SetPositionAndRotation({5.0f, 0.0f, 0.0f}, turned);
    EXPECT_EQ(root->localPosition(), glm::vec3(5.0f, 0.0f, 0.0f));
    // With no parent to convert from, the given rotation is stored directly, in normalised form.
    EXPECT_EQ(root->localRotation(), glm::normalize(turned));
    const glm::vec3 at = child->position();
    // A quarter turn about y carries the child's offset {0, 0, 1} to {1, 0, 0}; added to the root
    // at x = 5 this gives x = 6 and z = 0, within rounding.
    EXPECT_NEAR(at.x, 6.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
}
