/*
 * Runs real engine frames over small scenes and checks which trigger contacts each object hears of
 * and in what order; the closest-point, bounds and template tests query colliders directly, with
 * no frame run. A typical test builds balls with MakeBall, calls Step for one frame and compares
 * the text gathered by each ContactLog. Logs grow across steps, so an expected list is the full
 * history since the log was made or last cleared. The active scene and the clock are global, so
 * the base fixture resets both around each test, and the parameterised fixtures derive from it to
 * get the same.
 */
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Writes "Enter:Other", "Stay:Other", "Exit:Other" for every contact its object receives.
class ContactLog : public Component
{
public:
    void OnTriggerEnter(Collider* other) override { Note("Enter", other); }
    void OnTriggerStay(Collider* other) override { Note("Stay", other); }
    void OnTriggerExit(Collider* other) override { Note("Exit", other); }

    // Oldest first. Steps never empty it; a test that wants the contacts of a single step clears
    // it beforehand.
    std::vector<std::string> seen;
    // Runs from inside the delivery of an Enter, which lets a test destroy, switch off or create
    // objects in the middle of a step. Left empty, it is skipped.
    std::function<void(Collider*)> onEnter;

private:
    // The entry is written before onEnter runs, so a contact is on record even when the callback
    // then destroys this very object. An Enter from a collider on "B" becomes "Enter:B".
    void Note(const char* what, Collider* other)
    {
        seen.push_back(std::string(what) + ":" + other->name());
        // Turned into a std::string first, because comparing two char pointers would compare
        // addresses and not the text.
        if (onEnter && std::string(what) == "Enter")
        {
            onEnter(other);
        }
    }
};

using Seen = std::vector<std::string>;

// Shared scene for the tests below. Its helpers are static, so lambdas that do not capture the
// fixture can still call them.
class PhysicsTest : public ::testing::Test
{
protected:
    // A collider left over from another test would overlap the new ones near the origin and add
    // contacts to their logs, so the scene is emptied before a test as well as after it.
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        Time::Reset();
    }
    // One whole frame, not just the physics part: objects passed to Destroy are freed at its end.
    // The tests count on one round of contacts per call, so an overlap that lasts two calls reads
    // as Enter, then Stay.
    static void Step() { FrameLoop::RunFrame(1.0f / 60.0f); }

    // Borrowed pointers. After the object is destroyed and the frame has ended, none of the three
    // may be used, the log included.
    struct Ball
    {
        GameObject* object;
        SphereCollider* collider;
        ContactLog* log;
    };
    // With the default radius of 0.5, two unscaled balls touch when their centres are less than 1
    // apart, which is the sum most positions below are chosen around. The fields are set before
    // the first step sees the collider, so no contact is found with half-made settings.
    static Ball MakeBall(const std::string& name, const glm::vec3& at, bool trigger, bool body,
                         float radius = 0.5f)
    {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* collider = object->AddComponent<SphereCollider>();
        collider->radius = radius;
        collider->isTrigger = trigger;
        if (body)
        {
            object->AddComponent<Rigidbody>();
        }
        return {object, collider, object->AddComponent<ContactLog>()};
    }
};

// One row of the reporting rule: a pair reports when at least one side is a trigger and at least
// one side has a body, and these may be different sides.
struct RuleCase
{
    // Becomes the end of the generated test's name, so it must be unique among the rows and hold
    // only letters and digits.
    const char* name;
    bool aTrigger;
    bool aBody;
    bool bTrigger;
    bool bBody;
    bool reports;
};

// Uses WithParamInterface because PhysicsTest already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class PhysicsRuleTest : public PhysicsTest, public ::testing::WithParamInterface<RuleCase>
{
};
} // namespace

// The centres are 0.6 apart and the radii add up to 1, so the volumes overlap in each row and only
// the flags decide the result. When the pair reports, both sides are told, including the one that
// is no trigger.
TEST_P(PhysicsRuleTest, PairReportsOnlyWithATriggerAndABody)
{
    const RuleCase c = GetParam();
    Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, c.aTrigger, c.aBody);
    Ball b = MakeBall("B", {0.6f, 0.0f, 0.0f}, c.bTrigger, c.bBody);
    Step();
    if (c.reports)
    {
        EXPECT_EQ(a.log->seen, Seen{"Enter:B"});
        EXPECT_EQ(b.log->seen, Seen{"Enter:A"});
    }
    else
    {
        EXPECT_TRUE(a.log->seen.empty());
        EXPECT_TRUE(b.log->seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsRuleTest,
    ::testing::Values(RuleCase{"TriggerWithBodyMeetsPlain", true, true, false, false, true},
                      RuleCase{"TriggerMeetsBody", true, false, false, true, true},
                      RuleCase{"TriggerWithoutAnyBody", true, false, false, false, false},
                      RuleCase{"TwoTriggersNoBody", true, false, true, false, false},
                      RuleCase{"TwoTriggersOneBody", true, false, true, true, true},
                      RuleCase{"TwoSolidsWithBodies", false, true, false, true, false},
                      RuleCase{"TwoPlainSolids", false, false, false, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The body sits on the parent while the collider sits on the child. The child's trigger counts as
// having a body, yet the contact goes to the child's log.
TEST_F(PhysicsTest, BodyOnAnAncestorCounts)
{
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Rigidbody>();
    GameObject* child = GameObject::Create("Weapon", root->transform());
    child->AddComponent<SphereCollider>()->isTrigger = true;
    auto* weaponLog = child->AddComponent<ContactLog>();
    auto* rootLog = root->AddComponent<ContactLog>();
    // Holds before any step has run: the body is found by asking, not by waiting for a frame.
    EXPECT_EQ(child->GetComponent<SphereCollider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
    Ball target = MakeBall("Target", {0.5f, 0.0f, 0.0f}, false, false);
    Step();
    EXPECT_EQ(weaponLog->seen, Seen{"Enter:Target"});
    EXPECT_EQ(target.log->seen, Seen{"Enter:Weapon"});
    EXPECT_TRUE(rootLog->seen.empty()); // only the collider's own object hears of it
}

// The radii sum to 1, so 3.0 apart is clear, 0.9 overlaps and 1.1 is clear again. The two steps
// after each move show that Enter and Exit come once per change: the second step gives Stay while
// inside and nothing once outside.
TEST_F(PhysicsTest, EnterStayExitFollowTheOverlap)
{
    Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, true, true);
    Ball b = MakeBall("B", {3.0f, 0.0f, 0.0f}, false, false);
    Step();
    EXPECT_TRUE(a.log->seen.empty());
    b.object->transform()->SetPosition({0.9f, 0.0f, 0.0f});
    Step();
    Step();
    b.object->transform()->SetPosition({1.1f, 0.0f, 0.0f});
    Step();
    Step();
    EXPECT_EQ(a.log->seen, (Seen{"Enter:B", "Stay:B", "Exit:B"}));
    EXPECT_EQ(b.log->seen, (Seen{"Enter:A", "Stay:A", "Exit:A"}));
}

// Bullet keeps room for 8,192 pairs and manifolds made at start-up; a crowd with more pairs than that
// must still report every one of them, entering and leaving, with the rest taken from the heap.
TEST_F(PhysicsTest, MorePairsThanThePoolsHoldAllEnterAndLeave)
{
    constexpr int side = 100; // 100 triggers on 100 bodies: 10,000 reporting pairs
    std::vector<Ball> triggers;
    std::vector<Ball> bodies;
    for (int i = 0; i < side; ++i)
    {
        // Offsets run from 0 to 0.099, so the farthest trigger and body are about 0.14 apart and
        // each trigger overlaps each body. Trigger with trigger has no body and body with body has
        // no trigger, so those pairs overlap too but report nothing.
        const float offset = 0.001f * static_cast<float>(i);
        triggers.push_back(MakeBall("T" + std::to_string(i), {offset, 0.0f, 0.0f}, true, false));
        bodies.push_back(MakeBall("B" + std::to_string(i), {0.0f, offset, 0.0f}, false, true));
    }
    Step();
    // A body hears each trigger exactly once, in the order the triggers were made: T0 first, T99
    // last. Checking the size first also keeps front() and back() off an empty vector.
    for (const Ball& body : bodies)
    {
        ASSERT_EQ(body.log->seen.size(), static_cast<size_t>(side)) << body.object->name;
        EXPECT_EQ(body.log->seen.front(), "Enter:T0");
        EXPECT_EQ(body.log->seen.back(), "Enter:T" + std::to_string(side - 1));
    }
    for (int i = 0; i < side; i += 2)
    {
        // Even-numbered bodies go far up, 3 units per index, so bodies 0 and 2 land at 50 and 56.
        // They are clear of the triggers and of one another, and no new overlap muddies the count.
        bodies[static_cast<size_t>(i)].object->transform()->SetPosition({0.0f, 50.0f + 3.0f * i, 0.0f});
    }
    Step();
    for (int i = 0; i < side; ++i)
    {
        // Each body now holds 200 entries: 100 Enters, then 100 Exits if it moved or 100 Stays if
        // it did not.
        const Ball& body = bodies[static_cast<size_t>(i)];
        // The moved ones leave every trigger, the others stay with each.
        ASSERT_EQ(body.log->seen.size(), static_cast<size_t>(2 * side)) << body.object->name;
        EXPECT_EQ(body.log->seen.back(),
                  std::string(i % 2 == 0 ? "Exit:T" : "Stay:T") + std::to_string(side - 1));
    }
    // 100 Enters from the first step, then 50 Exits and 50 Stays from the second.
    EXPECT_EQ(triggers.front().log->seen.size(), static_cast<size_t>(side + side));
}

// Switching an object off drops its overlaps without an Exit on either side. The pair is
// forgotten, not paused, so coming back gives a fresh Enter and not a Stay.
TEST_F(PhysicsTest, DeactivatedColliderLeavesSilentlyAndEntersAgainOnReturn)
{
    Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, true, true);
    Ball b = MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false);
    Step();
    b.object->SetActive(false);
    // Stepping twice while B is off shows that no late Exit turns up either.
    Step();
    Step();
    EXPECT_EQ(a.log->seen, Seen{"Enter:B"});
    EXPECT_EQ(PhysicsWorld::Instance().OverlapCount(), 0);
    b.object->SetActive(true);
    Step();
    EXPECT_EQ(a.log->seen, (Seen{"Enter:B", "Enter:B"}));
    EXPECT_EQ(b.log->seen, (Seen{"Enter:A", "Enter:A"}));
}

// The step looks again only at colliders whose transform or fields changed: a move of an ancestor,
// a change of a field while nothing moves, and a move made while the collider was off must all count.
TEST_F(PhysicsTest, ColliderFollowsMovesOfItsAncestorsAndChangesOfItsOwnFields)
{
    GameObject* rig = GameObject::Create("Rig");
    GameObject* arm = GameObject::Create("Arm", rig->transform());
    GameObject* blade = GameObject::Create("Blade", arm->transform());
    blade->AddComponent<SphereCollider>()->isTrigger = true;
    blade->AddComponent<Rigidbody>();
    auto* bladeLog = blade->AddComponent<ContactLog>();
    Ball target = MakeBall("Target", {3.0f, 0.0f, 0.0f}, false, false);
    Step();
    Step(); // both stood still for a step: neither is looked at again
    EXPECT_TRUE(bladeLog->seen.empty());
    // The blade is now at 2.4 and the target at 3.0, so 0.6 apart: inside the radius sum of 1.
    rig->transform()->SetPosition({2.4f, 0.0f, 0.0f}); // the grandparent carries the blade in
    Step();
    EXPECT_EQ(bladeLog->seen, Seen{"Enter:Target"});
    // Moves the blade back to 2.4 - 1.5 = 0.9, which is 2.1 from the target.
    arm->transform()->SetLocalPosition({-1.5f, 0.0f, 0.0f}); // and the parent takes it out
    Step();
    EXPECT_EQ(bladeLog->seen, (Seen{"Enter:Target", "Exit:Target"}));

    // Nothing moves; the target's own fields reach the blade (centre), leave it, then reach it again
    // (radius).
    bladeLog->seen.clear();
    // The blade stays at 0.9. The target's sphere moves to 3.0 - 1.5 = 1.5, which is 0.6 away and
    // overlaps; centred again it is 2.1 away and leaves; with radius 2.5 the sum becomes 3.0, so
    // 2.1 is inside once more.
    target.collider->center = {-1.5f, 0.0f, 0.0f};
    Step();
    target.collider->center = {0.0f, 0.0f, 0.0f};
    Step();
    target.collider->radius = 2.5f;
    Step();
    EXPECT_EQ(bladeLog->seen, (Seen{"Enter:Target", "Exit:Target", "Enter:Target"}));
    EXPECT_EQ(target.log->seen.back(), "Enter:Blade");
}

TEST_F(PhysicsTest, StaticColliderTurnedBackOnIsWhereItsTransformNowSays)
{
    Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, true, true);
    Ball b = MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false);
    Step();
    Step();
    // The first pass switches the component, the second the whole object. Each pass ends with B
    // back on and overlapping A, which is the state the next one starts from.
    for (const bool byObject : {false, true})
    {
        const auto turn = [&](bool on) { byObject ? b.object->SetActive(on) : b.collider->SetEnabled(on); };
        a.log->seen.clear();
        turn(false);
        b.object->transform()->SetPosition({4.0f, 0.0f, 0.0f}); // moved while off
        // A step runs while B is off, so the move is over before B comes back. B must then be
        // placed from its current transform, since nothing moves afterwards to draw attention to
        // it.
        Step();
        turn(true);
        // If B returned at its old place, 0.5 from A, an Enter would show up in one of these two
        // steps.
        Step();
        Step();
        EXPECT_TRUE(a.log->seen.empty()) << "byObject " << byObject; // back far away: no contact
        turn(false);
        b.object->transform()->SetPosition({0.5f, 0.0f, 0.0f});
        Step();
        turn(true);
        Step();
        EXPECT_EQ(a.log->seen, Seen{"Enter:B"}) << "byObject " << byObject;
    }
}

// Nothing in this test moves the trigger: holder, carrier and target stay put, so each Enter and
// Exit comes only from a body appearing or vanishing among the trigger's ancestors.
TEST_F(PhysicsTest, BodyAddedRemovedOrReachedByReparentingLaterIsSeen)
{
    GameObject* holder = GameObject::Create("Holder");
    GameObject* reach = GameObject::Create("Reach", holder->transform());
    auto* trigger = reach->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    auto* log = reach->AddComponent<ContactLog>();
    MakeBall("Target", {0.6f, 0.0f, 0.0f}, false, false);
    Step();
    Step();
    EXPECT_TRUE(log->seen.empty()); // a trigger with no body on either side
    EXPECT_EQ(trigger->attachedRigidbody(), nullptr);

    auto* body = holder->AddComponent<Rigidbody>(); // on the parent, later
    EXPECT_EQ(trigger->attachedRigidbody(), body);
    Step();
    EXPECT_EQ(log->seen, Seen{"Enter:Target"});

    // The pair loses its right to report while both colliders stay on and overlapping. That gives
    // an Exit, unlike switching a collider off, which is silent.
    Object::Destroy(body); // a body on its way out no longer counts, this very frame
    EXPECT_EQ(trigger->attachedRigidbody(), nullptr);
    Step();
    Step();
    EXPECT_EQ(log->seen, (Seen{"Enter:Target", "Exit:Target"}));

    GameObject* carrier = GameObject::Create("Carrier");
    auto* carried = carrier->AddComponent<Rigidbody>();
    // Both parents are at the origin, so the trigger keeps its place and only the search for a
    // body gives a new answer.
    reach->transform()->SetParent(carrier->transform()); // a new line of ancestors, with a body
    EXPECT_EQ(trigger->attachedRigidbody(), carried);
    Step();
    EXPECT_EQ(log->seen, (Seen{"Enter:Target", "Exit:Target", "Enter:Target"}));

    reach->transform()->SetParent(nullptr); // out from under the body again
    EXPECT_EQ(trigger->attachedRigidbody(), nullptr);
    Step();
    EXPECT_EQ(log->seen.back(), "Exit:Target");
    // The trigger gains a body and loses it again before the next step, so no Enter may appear:
    // the log below still ends with the earlier Exit.
    reach->transform()->SetParent(carrier->transform());
    Object::Destroy(carrier->GetComponent<Rigidbody>());
    Step(); // the body is freed at the frame's end: nothing may still point at it
    Step();
    EXPECT_EQ(trigger->attachedRigidbody(), nullptr);
    EXPECT_EQ(log->seen, (Seen{"Enter:Target", "Exit:Target", "Enter:Target", "Exit:Target"}));
}

TEST_F(PhysicsTest, DisabledColliderLeavesSilentlyEvenWhenBackWithinOneFrame)
{
    Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, true, true);
    Ball b = MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false);
    Step();
    b.collider->SetEnabled(false);
    Step();
    EXPECT_EQ(a.log->seen, Seen{"Enter:B"});
    // On, off and on again before a single step counts as one arrival, because B was already out.
    // This gives the second Enter.
    b.collider->SetEnabled(true);
    b.collider->SetEnabled(false);
    b.collider->SetEnabled(true);
    Step();
    // Off and on again between two steps still counts as leaving.
    a.object->SetActive(false);
    a.object->SetActive(true);
    Step();
    // The third Enter is the point of the last toggle. A was overlapping B before it and is again
    // after it, but the contact starts afresh where an untouched pair would have given a Stay.
    EXPECT_EQ(a.log->seen, (Seen{"Enter:B", "Enter:B", "Enter:B"}));
}

// The step walks only colliders that are switched on. Every way of coming on must put a collider on
// that walk (it enters at once), and going off must take it off (parked copies cost nothing).
TEST_F(PhysicsTest, EveryWayOfComingOnIsWalkedAndParkedCollidersAreNot)
{
    // Held for the whole test, because the template case passes its raw pointer to Instantiate.
    auto probe = Template::FromText("Probe", R"({"name": "B", "components": [
        {"type": "SphereCollider", "radius": 0.5}]})");
    ASSERT_NE(probe, nullptr);
    const auto parkedBall = []
    {
        GameObject* b = MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false).object;
        b->SetActive(false);
        return b;
    };
    const auto activate = [](GameObject* b) { b->SetActive(true); };
    // One way for B to come on. The object that park returns is handed to wake and is later
    // switched off with SetActive, so for the ancestor case it is the parent and not B.
    struct Way
    {
        const char* name;
        std::function<GameObject*()> park; // B switched off, overlapping A; returns what `wake` turns on
        std::function<void(GameObject*)> wake;
    };
    const std::vector<Way> ways = {
        {"object activated", parkedBall, activate},
        {"ancestor activated",
         []
         {
             GameObject* parent = GameObject::Create("Parent");
             MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false)
                 .object->transform()
                 ->SetParent(parent->transform());
             // Only the parent is switched off, so B becomes inactive through its ancestor without
             // a call on B itself.
             parent->SetActive(false);
             return parent;
         },
         activate},
        {"component enabled",
         []
         {
             GameObject* b = MakeBall("B", {0.5f, 0.0f, 0.0f}, false, false).object;
             b->GetComponent<SphereCollider>()->SetEnabled(false);
             return b;
         },
         [](GameObject* b) { b->GetComponent<SphereCollider>()->SetEnabled(true); }},
        {"copy built from a template",
         [&probe]
         {
             GameObject* b = Object::Instantiate(probe.get());
             b->name = "B";
             b->transform()->SetPosition({0.5f, 0.0f, 0.0f});
             b->SetActive(false);
             return b;
         },
         activate},
        {"slot of a destroyed collider reused",
         [&parkedBall]
         {
             // Destroyed before a step has seen it, so "Gone" never enters A and A's log is still
             // empty when the real B arrives.
             Object::Destroy(MakeBall("Gone", {0.5f, 0.0f, 0.0f}, false, false).object);
             Step(); // freed: the next collider registers in its slot
             return parkedBall();
         },
         activate},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        // The counts below cover the whole world, so the previous case's objects must be gone
        // first.
        Scene::Active().Clear();
        Ball a = MakeBall("A", {0.0f, 0.0f, 0.0f}, true, true);
        GameObject* b = way.park();
        Step();
        // Only A is walked although B exists and overlaps it. The count rises to 2 once B wakes
        // and falls back to 1 when it is parked again.
        EXPECT_EQ(PhysicsWorld::Instance().CollidersWatched(), 1);
        EXPECT_EQ(a.log->seen, Seen{});
        way.wake(b);
        Step();
        EXPECT_EQ(PhysicsWorld::Instance().CollidersWatched(), 2);
        EXPECT_EQ(a.log->seen, Seen{"Enter:B"});
        b->SetActive(false);
        Step();
        EXPECT_EQ(PhysicsWorld::Instance().CollidersWatched(), 1);
        // Being parked also takes B out of the physics world, not just off the walk.
        EXPECT_EQ(PhysicsWorld::Instance().CollidersInWorld(), 1);
    }
}

// Contacts found in one step are delivered in the order of the colliders' instance ids, which the
// step keeps by slot: a collider in the slot of a destroyed one must be ordered by its own id.
TEST_F(PhysicsTest, ColliderInTheSlotOfADestroyedOneIsOrderedByItsOwnId)
{
    // T, Gone and Y register in that order, so Z later takes a slot ahead of Y's while having a
    // higher instance id. Going by slot would report Z first; going by id reports Y first.
    Ball t = MakeBall("T", {0.0f, 0.0f, 0.0f}, true, true);
    Ball gone = MakeBall("Gone", {10.0f, 0.0f, 0.0f}, false, false);
    Ball y = MakeBall("Y", {20.0f, 0.0f, 0.0f}, false, false);
    Step();
    Object::Destroy(gone.object);
    Step(); // freed: the next collider registers in its slot
    Ball z = MakeBall("Z", {30.0f, 0.0f, 0.0f}, false, false);
    // The test proves nothing unless Z's id is the higher one, so this is asserted and not
    // assumed.
    ASSERT_LT(y.collider->GetInstanceID(), z.collider->GetInstanceID());
    Step();
    EXPECT_EQ(t.log->seen, Seen{});
    // Z is moved before Y on purpose: an order taken from the moves would also put Z first and
    // fail.
    z.object->transform()->SetPosition({0.0f, 0.5f, 0.0f});
    y.object->transform()->SetPosition({0.5f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(t.log->seen, (Seen{"Enter:Y", "Enter:Z"}));
    Step();
    EXPECT_EQ(t.log->seen, (Seen{"Enter:Y", "Enter:Z", "Stay:Y", "Stay:Z"}));
}

// All three targets overlap the hunter in the first step, and First, made earliest, is delivered
// first. Its callback then removes the other two before their turn, so their contacts must be
// dropped even though they already overlapped when the step began.
TEST_F(PhysicsTest, CallbackThatDestroysOrDeactivatesOthersMidStepIsSafe)
{
    Ball hunter = MakeBall("Hunter", {0.0f, 0.0f, 0.0f}, true, true);
    Ball first = MakeBall("First", {0.3f, 0.0f, 0.0f}, false, false);
    Ball second = MakeBall("Second", {-0.3f, 0.0f, 0.0f}, false, false);
    Ball third = MakeBall("Third", {0.0f, 0.3f, 0.0f}, false, false);
    hunter.log->onEnter = [&](Collider* other)
    {
        if (other->name() == "First")
        {
            Object::Destroy(second.object);
            third.object->SetActive(false);
            // A newcomer right on top enters on the next step, not in this one.
            MakeBall("Late", {0.0f, 0.0f, 0.2f}, false, false);
        }
    };
    Step();
    EXPECT_EQ(hunter.log->seen, Seen{"Enter:First"});
    // First is untouched by the callback, so it still gets its own side of the contact.
    EXPECT_EQ(first.log->seen, Seen{"Enter:Hunter"});
    EXPECT_TRUE(third.log->seen.empty());
    Step();
    // The Enter comes before the Stay, although First is the older object. Second and Third give
    // no Exit.
    EXPECT_EQ(hunter.log->seen, (Seen{"Enter:First", "Enter:Late", "Stay:First"}));
    // Third was only switched off, so it can return, and its first ever entry is an Enter.
    third.object->SetActive(true);
    Step();
    EXPECT_EQ(third.log->seen, Seen{"Enter:Hunter"});
}

TEST_F(PhysicsTest, CallbackThatDestroysItsOwnObjectStopsFurtherDeliveries)
{
    Ball bullet = MakeBall("Bullet", {0.0f, 0.0f, 0.0f}, true, true);
    Ball a = MakeBall("A", {0.3f, 0.0f, 0.0f}, false, false);
    Ball b = MakeBall("B", {-0.3f, 0.0f, 0.0f}, false, false);
    // The bullet's log goes with its object at the end of the step, so count in the callback.
    int bulletEnters = 0;
    // The object is freed only when the step ends, so this function, owned by the bullet's log,
    // can finish after destroying its own owner.
    bullet.log->onEnter = [&](Collider*)
    {
        ++bulletEnters;
        Object::Destroy(bullet.object);
    };
    Step();
    EXPECT_EQ(bulletEnters, 1);
    // The bullet is told of the contact first and is gone before A's side is delivered, so A hears
    // nothing. B's pair is dropped whole, which is why the counter stays at 1.
    EXPECT_TRUE(a.log->seen.empty());
    EXPECT_TRUE(b.log->seen.empty());
    // A further step shows that the bullet's removal is not reported late as an Exit.
    Step();
    EXPECT_TRUE(a.log->seen.empty());
}

TEST_F(PhysicsTest, ShapesUseTheLossyScaleAndTheirAxis)
{
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale(glm::vec3(4.0f));
    Ball big = MakeBall("Big", {0.0f, 0.0f, 0.0f}, true, true);
    // Under this parent the ball's radius counts as 0.5 x 4 = 2. Unscaled, it would reach only 0.5
    // and miss the probe, which starts at 1.8.
    big.object->transform()->SetParent(parent->transform(), false);
    Ball probe = MakeBall("Probe", {2.3f, 0.0f, 0.0f}, false, false, 0.5f); // 2 + 0.5 apart
    Step();
    EXPECT_EQ(probe.log->seen, Seen{"Enter:Big"});

    GameObject* stick = GameObject::Create("Stick");
    stick->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    auto* capsule = stick->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 4.0f;
    capsule->direction = 0; // along x: reaches 2 units either way
    capsule->isTrigger = true;
    stick->AddComponent<Rigidbody>();
    // The stick spans x from 8 to 12, so this ball is inside it. If the stick stood along y, it
    // would reach just 0.25 sideways and miss.
    Ball alongAxis = MakeBall("AlongAxis", {11.9f, 0.0f, 0.0f}, false, false, 0.2f);
    // The ball is 0.6 off the axis and the radii add up to 0.25 + 0.2 = 0.45, so it is clear. A
    // stick along y would hit it, so the two balls together pin down the axis.
    Ball across = MakeBall("Across", {10.0f, 0.6f, 0.0f}, false, false, 0.2f);
    Step();
    EXPECT_EQ(alongAxis.log->seen, Seen{"Enter:Stick"});
    EXPECT_TRUE(across.log->seen.empty());
}

TEST_F(PhysicsTest, RotatedBoxOverlapsOnlyWhereItReaches)
{
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
    auto* box = crate->AddComponent<BoxCollider>();
    box->size = {2.0f, 2.0f, 2.0f};
    box->isTrigger = true;
    crate->AddComponent<Rigidbody>();
    Ball corner = MakeBall("Corner", {1.5f, 0.0f, 0.0f}, false, false, 0.1f); // the corner reaches 1.414
    // This point lies within the turned crate's axis-aligned bounds, which reach 1.414 on x and z,
    // but it is 1.414 from the centre along the diagonal, where the face is only 1 away.
    // Overlapping bounds alone must not count as contact.
    Ball beside = MakeBall("Beside", {1.0f, 0.0f, 1.0f}, false, false, 0.1f); // the face is at 0.707
    Step();
    EXPECT_TRUE(corner.log->seen.empty());
    EXPECT_TRUE(beside.log->seen.empty());
    corner.object->transform()->SetPosition({1.4f, 0.0f, 0.0f});
    // About 0.99 from the centre along that diagonal, just inside the face at 1.
    beside.object->transform()->SetPosition({0.7f, 0.0f, 0.7f});
    Step();
    EXPECT_EQ(corner.log->seen, Seen{"Enter:Crate"});
    EXPECT_EQ(beside.log->seen, Seen{"Enter:Crate"});
}

// A volume that grows and shrinks in place (a scale tween, an animated swing) keeps its pairs right:
// it enters a still probe when it reaches it, stays, and leaves when it shrinks away again.
struct ResizeCase
{
    const char* name;
    // Called before the Rigidbody is added. The reach must be the same for each shape, since the
    // scales in the test are picked for it.
    std::function<void(GameObject*)> addShape; // a trigger reaching 1 unit along +x at scale 1
};

class PhysicsResizeTest : public PhysicsTest, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(PhysicsResizeTest, GrowingAndShrinkingVolumeEntersAndLeaves)
{
    GameObject* grower = GameObject::Create("Grower");
    GetParam().addShape(grower);
    grower->AddComponent<Rigidbody>();
    auto* log = grower->AddComponent<ContactLog>();
    Ball probe = MakeBall("Probe", {1.6f, 0.0f, 0.0f}, false, false, 0.2f); // reached beyond 1.4
    // Both logs are cleared just before the step, so each check below sees the contacts of that
    // one step only.
    const auto run = [&](float scale)
    {
        grower->transform()->SetLocalScale(glm::vec3(scale));
        log->seen.clear();
        probe.log->seen.clear();
        Step();
    };
    run(1.0f);
    EXPECT_TRUE(probe.log->seen.empty());
    run(1.5f);
    EXPECT_EQ(probe.log->seen, Seen{"Enter:Grower"});
    EXPECT_EQ(log->seen, Seen{"Enter:Probe"});
    run(1.6f);
    EXPECT_EQ(probe.log->seen, Seen{"Stay:Grower"});
    run(1.1f);
    EXPECT_EQ(probe.log->seen, Seen{"Exit:Grower"});
    run(1.1f);
    EXPECT_TRUE(probe.log->seen.empty());
    run(2.0f);
    EXPECT_EQ(probe.log->seen, Seen{"Enter:Grower"});
    // Repeated resizing must neither drop a collider from the world nor add it twice.
    EXPECT_EQ(PhysicsWorld::Instance().CollidersInWorld(), 2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsResizeTest,
                         ::testing::Values(ResizeCase{"Sphere",
                                                      [](GameObject* go)
                                                      {
                                                          auto* c = go->AddComponent<SphereCollider>();
                                                          c->radius = 1.0f;
                                                          c->isTrigger = true;
                                                      }},
                                           ResizeCase{"Box",
                                                      [](GameObject* go)
                                                      {
                                                          auto* c = go->AddComponent<BoxCollider>();
                                                          c->size = {2.0f, 2.0f, 2.0f};
                                                          c->isTrigger = true;
                                                      }},
                                           ResizeCase{"Capsule",
                                                      [](GameObject* go)
                                                      {
                                                          auto* c = go->AddComponent<CapsuleCollider>();
                                                          c->radius = 0.25f;
                                                          c->height = 2.0f;
                                                          // Laid along x so that the half height of 1 faces
                                                          // the probe. Along y only the radius would, reaching
                                                          // 0.5 even at scale 2.
                                                          c->direction = 0;
                                                          c->isTrigger = true;
                                                      }}),
                         [](const ::testing::TestParamInfo<ResizeCase>& caseInfo)
                         { return std::string(caseInfo.param.name); });

struct ClosestCase
{
    const char* name;
    // Receives the object already placed, and may turn or scale it before adding the collider.
    std::function<Collider*(GameObject*)> make;
    // Query and expected point are both in world space, for an object standing at (1, 2, 3).
    glm::vec3 query;
    glm::vec3 expected;
};

class ClosestPointTest : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase>
{
};

// No step is run, so the answer has to come from the transform and fields as they are at the call.
TEST_P(ClosestPointTest, FindsTheNearestPointOfTheVolume)
{
    const ClosestCase& c = GetParam();
    GameObject* object = GameObject::Create("Shape");
    object->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    Collider* collider = c.make(object);
    const glm::vec3 found = collider->ClosestPoint(c.query);
    // Checks the length of the error, which gives one tolerance for all three axes together.
    EXPECT_NEAR(glm::distance(found, c.expected), 0.0f, 1e-4f)
        << found.x << ", " << found.y << ", " << found.z;
}

// Shapes left at their defaults are a sphere of radius 0.5, a box with sides of 1 and a y capsule
// of radius 0.5 and height 2. The height includes the caps: from centre y = 2 the capsule's top is
// at 2 + 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPointTest,
    ::testing::Values(
        ClosestCase{"SphereOutside",
                    [](GameObject* o) -> Collider*
                    {
                        o->transform()->SetLocalScale(glm::vec3(2.0f));
                        return o->AddComponent<SphereCollider>(); // radius 0.5 x 2
                    },
                    {11.0f, 2.0f, 3.0f},
                    {2.0f, 2.0f, 3.0f}},
        ClosestCase{"SphereInsideIsThePointItself",
                    [](GameObject* o) -> Collider* { return o->AddComponent<SphereCollider>(); },
                    {1.1f, 2.1f, 3.0f},
                    {1.1f, 2.1f, 3.0f}},
        ClosestCase{"SphereOffCentre",
                    [](GameObject* o) -> Collider*
                    {
                        auto* s = o->AddComponent<SphereCollider>();
                        // Puts the sphere's centre at (1, 3, 3), so its highest point is at y = 3
                        // + 0.5 = 3.5.
                        s->center = {0.0f, 1.0f, 0.0f};
                        return s;
                    },
                    {1.0f, 10.0f, 3.0f},
                    {1.0f, 3.5f, 3.0f}},
        ClosestCase{"BoxFace",
                    [](GameObject* o) -> Collider* { return o->AddComponent<BoxCollider>(); },
                    {1.2f, 2.0f, 9.0f},
                    {1.2f, 2.0f, 3.5f}},
        ClosestCase{"BoxCorner",
                    [](GameObject* o) -> Collider* { return o->AddComponent<BoxCollider>(); },
                    {5.0f, 5.0f, 5.0f},
                    {1.5f, 2.5f, 3.5f}},
        ClosestCase{"RotatedBoxEdge",
                    [](GameObject* o) -> Collider*
                    {
                        // Turned by 45 degrees, the unit box points an upright edge along x, at
                        // 0.5 x 1.414 = 0.7071 from its centre.
                        o->transform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
                        return o->AddComponent<BoxCollider>();
                    },
                    {5.0f, 2.0f, 3.0f},
                    {1.0f + 0.70710678f, 2.0f, 3.0f}},
        ClosestCase{"CapsuleSide",
                    [](GameObject* o) -> Collider*
                    { return o->AddComponent<CapsuleCollider>(); }, // r 0.5, h 2, y
                    {4.0f, 2.3f, 3.0f},
                    {1.5f, 2.3f, 3.0f}},
        ClosestCase{"CapsuleCap",
                    [](GameObject* o) -> Collider* { return o->AddComponent<CapsuleCollider>(); },
                    {1.0f, 9.0f, 3.0f},
                    {1.0f, 3.0f, 3.0f}},
        ClosestCase{"CapsuleAlongZ",
                    [](GameObject* o) -> Collider*
                    {
                        auto* c = o->AddComponent<CapsuleCollider>();
                        c->direction = 2;
                        // The half height is 2, so the end facing the query is at z = 3 - 2 = 1.
                        c->height = 4.0f;
                        return c;
                    },
                    {1.0f, 2.0f, -9.0f},
                    {1.0f, 2.0f, 1.0f}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, BoundsEncloseRotatedAndScaledShapes)
{
    GameObject* object = GameObject::Create("Crate");
    object->transform()->SetPosition({1.0f, 0.0f, 0.0f});
    object->transform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
    auto* box = object->AddComponent<BoxCollider>();
    // After the 45 degree turn the half diagonal of the 2 by 2 base, 1.414, lies along x. The
    // height is not affected by a turn about y and stays 0.5 either way.
    box->size = {2.0f, 1.0f, 2.0f};
    const Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.41421356f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);

    auto* capsule = GameObject::Create("Pill")->AddComponent<CapsuleCollider>();
    // Stretches only the capsule's own axis: the half height becomes 2 x 3 / 2 = 3, while the
    // radius follows the sideways scale of 1.
    capsule->transform()->SetLocalScale({1.0f, 3.0f, 1.0f});
    const Bounds p = capsule->bounds(); // height 2 x 3 along y, radius 0.5
    EXPECT_NEAR(p.extents.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.extents.x, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, TemplatesReadColliderFields)
{
    auto t = Template::FromText("Probe", R"({"name": "Probe", "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 1.5, "center": [0, 1, 0]},
        {"type": "BoxCollider", "size": [1, 2, 3]},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": "Z"},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})");
    ASSERT_NE(t, nullptr);
    GameObject* object = Object::Instantiate(t.get());
    ASSERT_NE(object, nullptr);
    auto* sphere = object->GetComponent<SphereCollider>();
    auto* box = object->GetComponent<BoxCollider>();
    auto* capsule = object->GetComponent<CapsuleCollider>();
    // Asserted, because the lines below dereference these pointers and would crash on a null one.
    ASSERT_TRUE(sphere && box && capsule && object->GetComponent<Rigidbody>());
    EXPECT_TRUE(sphere->isTrigger);
    EXPECT_EQ(sphere->radius, 1.5f);
    EXPECT_EQ(sphere->center, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(box->size, glm::vec3(1.0f, 2.0f, 3.0f));
    // The box's entry does not mention isTrigger, so this also shows that the sphere's setting
    // does not spill over and that the default is solid.
    EXPECT_FALSE(box->isTrigger);
    // The letter in the text becomes the axis index: "Z" is 2.
    EXPECT_EQ(capsule->direction, 2);
    // Needs the tolerant comparison because 1.8 has no exact binary form; values such as 1.5 do
    // and are compared exactly.
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
}
