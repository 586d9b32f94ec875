// A transform keeps its local turn and scale as the world matrix is made from them: after every
// setter that changes them, a move above must make the matrix its local values make now.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The tests work on the one active scene, so it is emptied on both sides of each test and no
// object carries over into the next.
class TransformLocalAxesTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }
};

// The parent is moved, turned and scaled unevenly, so a local turn or scale missing from the
// child's matrix can't be hidden by an identity above it.
Transform* MakeParent(const std::string& name)
{
    Transform* parent = GameObject::Create(name)->transform();
    parent->SetLocalPosition({1.0f, 2.0f, 3.0f});
    parent->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
    parent->SetLocalScale({1.5f, 0.5f, 2.0f});
    return parent;
}
} // namespace

TEST_F(TransformLocalAxesTest, EverySetterThatTurnsOrScalesIsSeenByTheNextMatrixAfterAMoveAbove)
{
    // angleAxis expects an axis of unit length, hence the normalize.
    const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, -1.0f)));
    const std::vector<std::pair<const char*, std::function<void(Transform&)>>> cases = {
        {"local rotation", [&](Transform& t) { t.SetLocalRotation(turn); }},
        {"local euler angles",
         [](Transform& t) {
             t.SetLocalEulerAngles({0.0f, 45.0f, 5.0f});
         }},
        {"local scale",
         [](Transform& t) {
             t.SetLocalScale({2.0f, 3.0f, 0.25f});
         }},
        {"local position and rotation",
         [&](Transform& t) {
             t.SetLocalPositionAndRotation({4.0f, 0.0f, 1.0f}, turn);
         }},
        {"only the position of the pair",
         [](Transform& t) {
             // Hands back the rotation the transform already has, so the position changes while
             // the turn must survive.
             t.SetLocalPositionAndRotation({4.0f, 0.0f, 1.0f}, t.localRotation());
         }},
        {"world rotation", [&](Transform& t) { t.SetRotation(turn); }},
        {"world position and rotation",
         [&](Transform& t) {
             t.SetPositionAndRotation({0.0f, 5.0f, 0.0f}, turn);
         }},
        {"rotated",
         [](Transform& t) {
             t.Rotate({0.0f, 90.0f, 0.0f});
         }},
        {"looking at a point",
         [](Transform& t) {
             t.LookAt({10.0f, -3.0f, 7.0f});
         }},
        {"moved to another parent, keeping its place",
         [](Transform& t) { t.SetParent(GameObject::Create("other")->transform(), true); }},
        {"turned, scaled and turned back",
         [&](Transform& t)
         {
             // Held by value, since the next call overwrites the rotation it came from.
             const glm::quat was = t.localRotation();
             t.SetLocalRotation(turn);
             t.SetLocalScale({0.5f, 0.5f, 0.5f});
             // Makes the matrix with the temporary turn in between, so that turning back has to
             // replace values already used once; the scale of 0.5 stays.
             t.localToWorldMatrix();
             t.SetLocalRotation(was);
         }},
    };
    for (const auto& [what, change] : cases)
    {
        Transform* parent = MakeParent("parent");
        Transform* kept = GameObject::Create("kept", parent)->transform();
        kept->SetLocalPosition({0.5f, -1.0f, 2.0f});
        kept->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        kept->localToWorldMatrix(); // made once, as the draw list makes it every frame
        change(*kept);
        // Made again straight after the change, so that the move below is the only thing left that
        // calls for a new matrix.
        kept->localToWorldMatrix();
        // The parent moves: the matrix is made again from what the transform kept.
        Transform* above = kept->parent();
        // The parent is asked for again because one case hangs the transform under another object;
        // moving the first parent would then leave the matrix untouched.
        above->SetLocalPosition(above->localPosition() + glm::vec3(0.25f, 0.0f, -0.5f));

        // What the local values make, multiplied out in full.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), kept->localPosition()) *
                                glm::mat4_cast(kept->localRotation()) *
                                glm::scale(glm::mat4(1.0f), kept->localScale());
        const glm::mat4 want = above->localToWorldMatrix() * local;
        const glm::mat4& got = kept->localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                // The tolerance grows with the entry: 1e-5 around zero, 1e-4 for an entry of 9.
                // glm indexes the column first, then the row.
                EXPECT_NEAR(got[c][r], want[c][r], 1e-5f * (1.0f + std::abs(want[c][r])))
                    << what << " " << c << r;
            }
        }
        // Compared exactly, component by component: under the parent scale {1.5, 0.5, 2}, a local
        // scale of {2, 3, 0.25} gives {3, 1.5, 0.5}.
        EXPECT_TRUE(kept->lossyScale() == above->lossyScale() * kept->localScale()) << what;
        Scene::Active().Clear();
    }
}
