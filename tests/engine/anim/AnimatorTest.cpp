/*
 * Drives animators built from small JSON controllers frame by frame and checks the state, the pose
 * of the animated children and the logged errors. A test sets parameters, runs frames through
 * FrameLoop, then reads the result. At most one transition is taken per frame, and the state it
 * enters stands at time 0 when that frame ends, so tests spend one frame on entering and count
 * time from there. The active scene and the clock are shared by the whole program, so the fixture
 * and the free-standing tests clear or reset them.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/EulerAngles.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// An enemy-like model: Idle and Walk loop, Attack swings the weapon forward and returns by exit time,
// Die shrinks the body and shows a child, reachable from any state.
constexpr const char* fighterController = R"({
  "parameters": [
    {"name": "isMove", "type": "bool"},
    {"name": "attack", "type": "trigger"},
    {"name": "die", "type": "trigger"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "Idle", "loop": true},
    {"name": "Walk", "clip": "Walk", "loop": true},
    {"name": "Attack", "clip": "Attack"},
    {"name": "Die", "clip": "Die"}
  ],
  "transitions": [
    {"from": "*", "to": "Die", "conditions": [{"parameter": "die"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isMove", "equals": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isMove", "equals": false}]},
    {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "attack"}]},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}
  ],
  "clips": {
    "Idle": {"length": 1, "curves": [
      {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
    "Walk": {"curves": [
      {"path": "Body", "property": "rotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]},
    "Attack": {"curves": [
      {"path": "Body/Weapon", "property": "position",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 2]}]}]},
    "Die": {"curves": [
      {"path": "Body", "property": "scale",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [0.5, 0.5, 0.5]}]},
      {"path": "Body/FX", "property": "active",
       "keys": [{"time": 0, "value": false}, {"time": 0.25, "value": true}]}]}
  }
})";

constexpr float frame = 0.125f; // exact in binary, so times add up without drift

// Builds the object tree that the curve paths of the Fighter controller name: Body under the root,
// with Weapon and FX under Body. The animator gets a raw pointer, so the controller must outlive
// it; TearDown empties the scene before the members are destroyed, which keeps that order.
class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        controller = AnimatorController::FromText("Fighter", fighterController);
        ASSERT_NE(controller, nullptr);
        root = GameObject::Create("Fighter");
        body = GameObject::Create("Body", root->transform())->transform();
        weapon = GameObject::Create("Weapon", body)->transform();
        fx = GameObject::Create("FX", body);
        // Off at the start, so that the active curve of Die makes a visible change and Rebind has
        // an off state to return to.
        fx->SetActive(false);
        animator = root->AddComponent<Animator>();
        animator->SetController(controller.get());
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        Time::Reset();
    }
    // Runs whole frames, rounding up: 0.375 s gives 3 frames and 0.3 s would give 3 as well. The
    // small margin stops a rounding error in the argument from adding a frame.
    static void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-6f; t += frame)
        {
            FrameLoop::RunFrame(frame);
        }
    }
    std::string StateName() const { return std::string(animator->GetCurrentAnimatorStateInfo(0).name); }

    std::unique_ptr<AnimatorController> controller;
    GameObject* root = nullptr;
    Transform* body = nullptr;
    Transform* weapon = nullptr;
    GameObject* fx = nullptr;
    Animator* animator = nullptr;
};

// Passes when the distance between the two points is below the tolerance, so the error is judged
// over the three axes together.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}
} // namespace

TEST_F(AnimatorTest, StartsInTheDefaultStateAtTimeZero)
{
    // Read before a frame has run: setting the controller is enough to enter the default state.
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Walk"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    // The controller has one layer, so layer 1 matches no state name.
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(1).IsName("Idle"));
}

TEST_F(AnimatorTest, TriggerStartsTheSwingWhichMovesTheWeaponAndIsConsumed)
{
    Run(0.25f);
    animator->SetTrigger("attack");
    // This frame takes the trigger and enters Attack at time 0, so the weapon still stands at the
    // first key.
    Run(frame);
    EXPECT_EQ(StateName(), "Attack");
    ExpectNear(weapon->localPosition(), {0, 0, 0});
    Run(0.25f);
    // 0.25 s of a 0.5 s clip is 0.5, and half way between z 0 and z 2 is z 1.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    ExpectNear(weapon->localPosition(), {0, 0, 1});
    // The exit time brings it back once one play is over; the spent trigger does not start another swing.
    Run(0.25f);
    EXPECT_EQ(StateName(), "Idle");
    ExpectNear(weapon->localPosition(), {0, 0, 0}); // not animated by Idle: back to its bound pose
    // Eight more frames in Idle would show a second swing if the trigger were still set.
    Run(1.0f);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanTakeIt)
{
    // Both conditions hold on the first frame. Idle lists its transition to Walk before the one to
    // Attack, so Walk wins and the trigger is left over.
    animator->SetBool("isMove", true);
    animator->SetTrigger("attack"); // Walk has no transition on "attack": the trigger stays set
    Run(0.5f);
    EXPECT_EQ(StateName(), "Walk");
    animator->SetBool("isMove", false);
    // The first frame goes from Walk to Idle and the next from Idle to Attack, because one frame
    // does not chain two transitions.
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
    Run(frame);
    EXPECT_EQ(StateName(), "Attack");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger)
{
    animator->SetTrigger("attack");
    // Set and reset happen between frames, so no transition had a chance to take the trigger.
    animator->ResetTrigger("attack");
    Run(0.5f);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimatorTest, BoolSwitchesBetweenIdleAndWalk)
{
    animator->SetBool("isMove", true);
    EXPECT_TRUE(animator->GetBool("isMove"));
    Run(frame);
    EXPECT_EQ(StateName(), "Walk");
    Run(0.25f); // a quarter turn a quarter of the way through the walk cycle
    // Rotations are compared by turning the forward axis. Comparing quaternions directly could
    // fail on equal rotations, since q and -q turn a vector alike.
    const glm::vec3 forward = body->localRotation() * glm::vec3(0, 0, 1);
    ExpectNear(forward, EulerAngles::ToQuat({0, 90, 0}) * glm::vec3(0, 0, 1));
    animator->SetBool("isMove", false);
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
    // Idle has no rotation curve for Body, so leaving Walk restores the bound rotation instead of
    // keeping the quarter turn.
    ExpectNear(body->localRotation() * glm::vec3(0, 0, 1), {0, 0, 1});
}

TEST_F(AnimatorTest, LoopingNormalizedTimeKeepsGrowing)
{
    animator->SetBool("isMove", true);
    Run(frame);
    Run(2.5f);
    // The value is not wrapped at the end of a loop: 2.5 s of a 1 s clip is two full loops and
    // half of the third.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-5f);
    // Walk gives no length in the JSON, so its length comes from the last key, at 1 s.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f);
    // Half way through the third loop: half a turn.
    ExpectNear(body->localRotation() * glm::vec3(0, 0, 1), {0, 0, -1});
}

// One row of the any-state table: the parameters to set, and the state they must lead to after one
// frame, before the fighter dies.
struct AnyStateCase
{
    const char* name;
    bool move;
    bool attack;
    const char* before;
};

// Joins the Fighter fixture with a test parameter, so each row gets a new scene and animator.
class AnimatorAnyStateTest : public AnimatorTest, public ::testing::WithParamInterface<AnyStateCase>
{
};

TEST_P(AnimatorAnyStateTest, DieIsReachedFromEveryState)
{
    const AnyStateCase c = GetParam();
    animator->SetBool("isMove", c.move);
    if (c.attack)
    {
        animator->SetTrigger("attack");
    }
    Run(frame);
    // Stops here if the starting state is wrong, because reaching Die from another state would
    // prove nothing about this row.
    ASSERT_EQ(StateName(), c.before);
    animator->SetTrigger("die");
    Run(frame);
    EXPECT_EQ(StateName(), "Die");
}

// The last argument turns the name of a row into the test's suffix. GoogleTest wants these unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, AnimatorAnyStateTest,
                         ::testing::Values(AnyStateCase{"FromIdle", false, false, "Idle"},
                                           AnyStateCase{"FromWalk", true, false, "Walk"},
                                           AnyStateCase{"FromAttack", false, true, "Attack"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AnimatorTest, DieReachesNormalizedTimeOneAtTheClipsEndAndHoldsTheLastPose)
{
    animator->SetTrigger("die");
    Run(frame);
    ASSERT_EQ(StateName(), "Die");
    // Die was entered at 0, so these steps reach 0.125, 0.25, 0.375 and 0.5 s of a 0.5 s clip. The
    // FX key at 0.25 s has not been reached after the first.
    Run(0.125f);
    EXPECT_FALSE(fx->activeSelf());
    Run(0.125f);
    EXPECT_TRUE(fx->activeSelf()); // the active key at 0.25 s
    Run(0.125f);
    // 0.375 / 0.5 is 0.75, so the value is still below 1 one frame before the end.
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    ExpectNear(body->localScale(), {0.5f, 0.5f, 0.5f});
    // A second "die" does not restart the state: any-state transitions skip their own target.
    animator->SetTrigger("die");
    Run(0.5f);
    EXPECT_EQ(StateName(), "Die");
    // Time keeps counting after a clip that does not loop has ended: 1 s / 0.5 s is 2, while the
    // pose stays at the last key. A restart on the first of these four frames would give 0.75.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f);
    ExpectNear(body->localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeAndPose)
{
    animator->SetTrigger("attack");
    Run(frame);
    Run(0.25f);
    // Speed scales the time of this animator alone. Eight frames at 0 add nothing, so the swing
    // stays half way and its exit time is not reached.
    animator->speed = 0.0f;
    Run(1.0f);
    EXPECT_EQ(StateName(), "Attack");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    ExpectNear(weapon->localPosition(), {0, 0, 1});
    animator->speed = 2.0f; // the rest of the swing in one frame at double speed
    // 0.125 s at speed 2 adds 0.25 s to the 0.25 s already played, which is the full 0.5 s clip
    // and so the exit time.
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimatorTest, FollowsTheGamesTimeScale)
{
    animator->SetBool("isMove", true);
    Run(frame);
    // Entering Walk took the frame before, so its time stands at 0 and must still be 0 after a
    // second of frames at scale 0.
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, RebindRestoresTheBoundPoseStateAndParameters)
{
    // Moved off the origin so that the bound pose differs from the first key of Attack. At the
    // origin, the check after Rebind could not tell the two apart.
    weapon->SetLocalPosition({0.25f, 0, 0});
    Run(frame); // binds with the weapon where it stands
    animator->SetTrigger("attack");
    // One frame to enter Attack and two to play 0.25 s of it, which moves the weapon away from its
    // bound place.
    Run(0.375f);
    animator->SetTrigger("die");
    // One frame to enter Die and two to reach 0.25 s, where FX is switched on and Body has begun
    // to shrink.
    Run(0.375f);
    // Die has no way out, so this changes no state yet. It is set to show that Rebind clears
    // parameters.
    animator->SetBool("isMove", true);
    ASSERT_EQ(StateName(), "Die");
    ASSERT_TRUE(fx->activeSelf());
    // The checks that follow run without a frame between, so the pose, the state and the
    // parameters must be reset within this call.
    animator->Rebind();
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FALSE(animator->GetBool("isMove"));
    ExpectNear(weapon->localPosition(), {0.25f, 0, 0});
    ExpectNear(body->localScale(), {1, 1, 1});
    EXPECT_FALSE(fx->activeSelf());
    // If isMove had survived the rebind, this frame would lead to Walk.
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
}

TEST_F(AnimatorTest, SwitchingTheObjectOffStartsItFreshWhenReused)
{
    animator->SetTrigger("die");
    // Leaves Die at 0.375 s with Body partly shrunk, so there is a state and a pose to get rid of.
    Run(0.5f);
    root->SetActive(false);
    // An inactive object leaves the animation system, and this was the scene's one animator.
    EXPECT_EQ(AnimationSystem::Instance().Count(), 0);
    root->SetActive(true);
    // The default state is back as soon as the object is switched on, before a frame has run.
    EXPECT_EQ(StateName(), "Idle");
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
    ExpectNear(body->localScale(), {1, 1, 1});
}

TEST_F(AnimatorTest, UnknownParameterWarnsAndChangesNothing)
{
    LogCapture log;
    animator->SetBool("isMoving", true);
    // Were the type ignored, this would set the trigger and the next frame would enter Attack.
    animator->SetBool("attack", true); // a trigger, not a bool
    Run(frame);
    EXPECT_EQ(StateName(), "Idle");
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Animator on Fighter: no bool parameter \"isMoving\" in Fighter"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Animator on Fighter: no bool parameter \"attack\" in Fighter"));
}

// Fades over 0.5 s from A to B, each a single fixed pose, so the pose of the arm shows the blend
// weight directly. No default state is given, so the first one listed is used, and a bool
// condition without an equals value waits for true.
TEST(AnimatorBlend, CrossFadeBlendsBetweenTheTwoPoses)
{
    Scene::Active().Clear();
    Time::Reset();
    auto blend = AnimatorController::FromText("Blend", R"({
      "parameters": [{"name": "go", "type": "bool"}],
      "states": [{"name": "A", "clip": "A", "loop": true}, {"name": "B", "clip": "B", "loop": true}],
      "transitions": [{"from": "A", "to": "B", "duration": 0.5, "conditions": [{"parameter": "go"}]}],
      "clips": {
        "A": {"curves": [{"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
                         {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
        "B": {"curves": [{"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [2, 0, 0]}]},
                         {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 90, 0]}]}]}
      }
    })");
    GameObject* root = GameObject::Create("Rig");
    Transform* arm = GameObject::Create("Arm", root->transform())->transform();
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(blend.get());
    FrameLoop::RunFrame(frame);
    animator->SetBool("go", true);
    FrameLoop::RunFrame(frame); // the fade starts at weight 0
    ExpectNear(arm->localPosition(), {0, 0, 0});
    FrameLoop::RunFrame(frame);
    FrameLoop::RunFrame(frame);
    // Two frames into the fade the weight is 0.25 / 0.5, which gives x 1 of 2 and 45 of 90
    // degrees. Until the fade ends A stays the current state and B is reported as the next.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("B"));
    ExpectNear(arm->localPosition(), {1, 0, 0});
    ExpectNear(arm->localRotation() * glm::vec3(0, 0, 1),
               EulerAngles::ToQuat({0, 45, 0}) * glm::vec3(0, 0, 1));
    // These two frames bring the fade to 0.5 s, where B becomes the current state and no
    // transition is left.
    FrameLoop::RunFrame(frame);
    FrameLoop::RunFrame(frame);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    ExpectNear(arm->localPosition(), {2, 0, 0});
    // Runs before the local controller is destroyed, because the animator in the scene holds a
    // plain pointer to it.
    Scene::Active().Clear();
}

TEST(AnimatorExitTime, LoopingStateLeavesOnlyAtItsExitPointOnceTheConditionHolds)
{
    Scene::Active().Clear();
    Time::Reset();
    auto spin = AnimatorController::FromText("Spin", R"({
      "parameters": [{"name": "stop", "type": "bool"}],
      "states": [{"name": "Spin", "clip": "Spin", "loop": true}, {"name": "Rest"}],
      "transitions": [{"from": "Spin", "to": "Rest", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"parameter": "stop"}]}],
      "clips": {"Spin": {"length": 1, "curves": []}}
    })");
    GameObject* root = GameObject::Create("Top");
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(spin.get());
    for (int i = 0; i < 6; ++i) // 0.75 of the loop: the exit point has passed without the condition
    {
        FrameLoop::RunFrame(frame);
    }
    animator->SetBool("stop", true);
    for (int i = 0; i < 5; ++i) // up to 1.375
    {
        FrameLoop::RunFrame(frame);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Spin")) << i;
    }
    FrameLoop::RunFrame(frame); // 1.5: the exit point of the second loop
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
    Scene::Active().Clear();
}

namespace
{
// Writes "Enter:Other" for every trigger entry its object receives.
class EnterLog : public Component
{
public:
    // Entries are kept in order of arrival, so a repeated entry shows up as a second string.
    void OnTriggerEnter(Collider* other) override { seen.push_back("Enter:" + other->name()); }
    std::vector<std::string> seen;
};
} // namespace

TEST_F(AnimatorTest, SwingCarriesTheWeaponsTriggerIntoTheTargetsBody)
{
    auto* blade = weapon->gameObject()->AddComponent<SphereCollider>();
    blade->radius = 0.25f;
    blade->isTrigger = true;
    auto* hits = weapon->gameObject()->AddComponent<EnterLog>();
    GameObject* target = GameObject::Create("Hero");
    target->transform()->SetPosition({0, 0, 1.75f});
    // The spheres meet when their centres are less than 0.5 apart, which is when the weapon is
    // past z 1.25. The swing moves it 0.5 per frame, from 1.0, still clear, to 1.5, inside.
    target->AddComponent<SphereCollider>()->radius = 0.25f;
    target->AddComponent<Rigidbody>();

    Run(1.0f);
    EXPECT_TRUE(hits->seen.empty()); // out of reach while idle
    animator->SetTrigger("attack");
    // Enters Attack with the weapon at z 0; the two frames after it bring it to z 1.
    Run(frame);
    // The weapon reaches z = 1.5 (touching the body) 0.375 s into the swing; physics sees it next frame.
    Run(0.25f);
    EXPECT_TRUE(hits->seen.empty());
    Run(0.25f);
    // Exactly one entry is expected, although the swing has already ended and the weapon is back
    // by the end of this frame.
    EXPECT_EQ(hits->seen, std::vector<std::string>{"Enter:Hero"});
}

TEST(AnimatorAssets, MissingControllerInATemplateLogsFileAndPathAndLeavesTheObjectStill)
{
    Scene::Active().Clear();
    // Opened before the template is read and instantiated, so it records the error whichever step
    // reports it.
    LogCapture log;
    auto model = Template::FromText("Model", R"({"name": "Model", "children": [{"name": "Body"}],
      "components": [{"type": "Animator", "controller": "Anim/DoesNotExist"}]})");
    GameObject* object = Object::Instantiate(model.get());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Model.json: /components/0/controller: cannot load animator controller "
                             "\"Anim/DoesNotExist\""))
        << log.Dump();
    // The component is still added when its controller fails to load. Setting a trigger and
    // running a frame must then work without one, and the state name is empty.
    auto* animator = object->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->SetTrigger("attack");
    FrameLoop::RunFrame(frame);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).name.empty());
    ExpectNear(object->transform()->Find("Body")->localPosition(), {0, 0, 0});
    Scene::Active().Clear();
}

TEST(AnimatorAssets, MissingChildPathLogsAndTheOtherCurvesStillPlay)
{
    Scene::Active().Clear();
    auto controller = AnimatorController::FromText("Anim/Partial.json", R"({
      "states": [{"name": "Move", "clip": "Move"}],
      "clips": {"Move": {"curves": [
        {"path": "Body/Nope", "property": "position", "keys": [{"time": 0, "value": [5, 5, 5]}]},
        {"path": "Body", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]}]}}
    })");
    GameObject* root = GameObject::Create("Rig");
    Transform* body = GameObject::Create("Body", root->transform())->transform();
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(controller.get());
    // Opened after SetController, so the expected error has to come from the frame, when curve
    // paths are matched to children.
    LogCapture log;
    FrameLoop::RunFrame(frame);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "Anim/Partial.json: /clips/Move/curves/0/path: no child \"Body/Nope\" under Rig"))
        << log.Dump();
    // The curve at index 0 has no target and is skipped, while the one at index 1 still places
    // Body at its key.
    ExpectNear(body->localPosition(), {0, 1, 0});
    Scene::Active().Clear();
}

// Each case holds one mistake, and the expected message gives the name passed to FromText, then
// the path in the JSON with indexes counted from 0.
TEST(AnimatorAssets, ControllerFaultsNameTheFileAndJsonPath)
{
    struct Case
    {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"states": []})", "Bad: /states: expected a non-empty array of states"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})",
         "Bad: /states/0/clip: no clip \"Nope\" in the controller and no file Nope.json"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
         "Bad: /transitions/0/to: no state named \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "x"}]}]})",
         "Bad: /transitions/0/conditions/0/parameter: no parameter named \"x\""},
        {R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A"}]})",
         "Bad: /parameters/0/type: expected \"bool\" or \"trigger\""},
        {R"({"states": [{"name": "A", "clip": "A"}], "clips": {"A": {"curves": [{"path": "B", "property": "colour",
          "keys": [{"time": 0, "value": [1, 1, 1]}]}]}}})",
         "Bad: /clips/A/curves/0/property: expected one of position, rotation, scale, active"},
        {R"({"states": [{"name": "A", "clip": "A"}], "clips": {"A": {"curves": [{"path": "B", "property": "active",
          "keys": [{"time": 0, "value": 1}]}]}}})",
         "Bad: /clips/A/curves/0/keys/0/value: expected true or false"},
        {R"({"states": [{"name": "A"}], "defaultState": "Z"})", "Bad: /defaultState: no state named \"Z\""},
    };
    for (const Case& c : cases)
    {
        // A new capture per case keeps a message from an earlier case from satisfying this one.
        LogCapture log;
        auto controller = AnimatorController::FromText("Bad", c.json);
        // A mistake in the content is logged but still yields a controller. Null is kept for text
        // that is not JSON at all, as checked after the loop.
        ASSERT_NE(controller, nullptr) << c.json;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.json << "\n" << log.Dump();
    }
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromText("Bad", "{ nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Bad: malformed JSON at line 1, column 4: syntax error while parsing "
                             "object key - invalid literal; expected string literal"))
        << log.Dump();
}

namespace
{
// A private assets folder for loading by path; the previous root comes back afterwards.
class TempAssets
{
public:
    // The old root is saved in the initializer list, before the body replaces it.
    TempAssets() : previous(Resources::Root())
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("riftguard-anim-" + std::to_string(getpid()));
        // Created up front, because std::ofstream does not make missing folders.
        std::filesystem::create_directories(dir / "Anim" / "Clips");
        Resources::SetRoot(dir);
    }
    ~TempAssets()
    {
        // The root is put back before the folder it pointed to is deleted. The error_code form of
        // remove_all reports a failure without throwing, which matters in a destructor.
        Resources::SetRoot(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load reads it.
        std::ofstream(dir / relative) << text;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path dir;
};
} // namespace

TEST(AnimatorAssets, ControllerAndClipLoadFromTheirOwnFiles)
{
    Scene::Active().Clear();
    Time::Reset();
    TempAssets assets;
    // The controller has no clips block, so the clip name is taken as a path below the root and
    // read from the file written next.
    assets.Write("Anim/FileRig.json", R"({"states": [{"name": "Lift", "clip": "Anim/Clips/Lift"}]})");
    assets.Write("Anim/Clips/Lift.json", R"({"curves": [{"path": "Box", "property": "position",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 4, 0]}]}]})");
    assets.Write("Anim/Broken.json", "{ nope");
    GameObject* root = GameObject::Create("Rig");
    Transform* box = GameObject::Create("Box", root->transform())->transform();
    auto* animator = root->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController("Anim/FileRig"));
    // Loading the same path again gives the same pointer, so animators that use one file share its
    // controller.
    EXPECT_EQ(AnimatorController::Load("Anim/FileRig"), animator->controller()); // cached
    for (int i = 0; i < 4; ++i)
    {
        FrameLoop::RunFrame(frame);
    }
    // Four frames are 0.5 s, half way between y 0 at 0 s and y 4 at 1 s.
    ExpectNear(box->localPosition(), {0, 2, 0});
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).loop);

    LogCapture log;
    // A failed load does not keep the old controller: the call returns false and Box is back in
    // its bound pose without another frame.
    EXPECT_FALSE(animator->SetController("Anim/Broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Anim/Broken.json: malformed JSON at line 1, column 4: syntax error "
                             "while parsing object key - invalid literal; expected string literal"))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Anim/Broken.json: cannot load animator controller"));
    ExpectNear(box->localPosition(), {0, 0, 0}); // leaving a controller puts the bound pose back
    Scene::Active().Clear();
}

// With several transitions able to fire at once, those from any state go first, then the state's own,
// each in file order, wherever they stand in the file.
TEST(AnimatorOrder, AnyStateTransitionsComeFirstThenTheStatesOwnInFileOrder)
{
    Scene::Active().Clear();
    Time::Reset();
    auto order = AnimatorController::FromText("Order", R"({
      "parameters": [{"name": "go", "type": "bool"}, {"name": "hit", "type": "bool"}],
      "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}],
      "transitions": [
        {"from": "B", "to": "C", "conditions": [{"parameter": "go"}]},
        {"from": "A", "to": "B", "conditions": [{"parameter": "go"}]},
        {"from": "A", "to": "C", "conditions": [{"parameter": "go"}]},
        {"from": "*", "to": "D", "conditions": [{"parameter": "hit"}]},
        {"from": "*", "to": "E", "conditions": [{"parameter": "hit"}]},
        {"from": "D", "to": "A", "conditions": [{"parameter": "go"}]}
      ]
    })");
    ASSERT_NE(order, nullptr);
    GameObject* root = GameObject::Create("Rig");
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(order.get());
    const auto state = [&] { return animator->GetCurrentAnimatorStateInfo(0).name; };
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "A");
    // Stays set for the rest of the test, so the transitions on go out of A, B and D remain
    // possible and their order alone decides.
    animator->SetBool("go", true);
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "B") << "A's first own transition in the file";
    // The condition from B to C already held in the frame before, but it has to wait for a frame
    // of its own.
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "C");
    animator->SetBool("hit", true);
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "D") << "the first any-state transition, before C's own";
    // From D the first any-state transition would lead to D itself and is skipped, so the second
    // one is taken. D's own transition to A could fire too, but comes later.
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "E") << "from any state again before D's own (to itself only when allowed)";
    // With hit still set, the first any-state transition would carry E back to D.
    animator->SetBool("hit", false);
    FrameLoop::RunFrame(frame);
    EXPECT_EQ(state(), "E") << "E has no transition of its own";
    Scene::Active().Clear();
}
