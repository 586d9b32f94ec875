/*
 * These tests drive the scene through object creation, activation, reparenting, destruction and
 * whole frames, and check lifecycle order, transform arithmetic, change versions and template
 * copies. A recording component writes each lifecycle call to one shared list, which the tests
 * compare with the expected order and empty between phases. Destroyed objects stay in memory until
 * a frame ends or the scene is flushed, so the tests choose with care when they still use a
 * pointer. The version tests read a number, make one change and read it again.
 */
#include "engine/core/Scene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Shared by every recorder in the process, in call order. A test empties it after its set-up so
// that only the calls it is about remain.
std::vector<std::string> events;

// Writes each lifecycle call under its label. The label is read at the time of the call, so
// changing it after AddComponent affects Start and later calls but not Awake or the first
// OnEnable.
class Recorder : public Component
{
public:
    std::string label = "r";
    // For template copies this runs before Awake, which is why their very first event already
    // carries the label from the JSON.
    void Read(const FieldReader& in) override { in.Get("label", label); }
    void Awake() override
    {
        // Children exist by the time Awake runs, even in a template copy.
        events.push_back(label + ".Awake children=" + std::to_string(transform()->childCount()));
    }
    void OnEnable() override { events.push_back(label + ".OnEnable"); }
    void Start() override { events.push_back(label + ".Start"); }
    void Update() override { events.push_back(label + ".Update"); }
    void OnDisable() override { events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
};
// Makes the type known by name, so that a template can ask for "Recorder".
REGISTER_COMPONENT(Recorder)

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        // Comes after the scene is cleared, because recorders left over from before may write
        // events as they are destroyed.
        events.clear();
    }
    void TearDown() override { Scene::Active().Clear(); }
};
} // namespace

TEST_F(SceneTest, LifecycleRunsAwakeEnableStartUpdateInOrder)
{
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>()->label = "a";
    // Awake/OnEnable ran inside AddComponent with the default label.
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake children=0", "r.OnEnable"}));
    events.clear();
    // Two frames tell the calls apart: Start comes once, before the first Update, and Update comes
    // in both.
    FrameLoop::RunFrame(1.0f / 60.0f);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(SceneTest, DeactivationAndDestroyAreReportedOnceAndDestroyIsDeferred)
{
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>()->label = "c";
    events.clear();

    // Switching off the parent changes only what the child is in the hierarchy; its own switch
    // stays on, so it returns with the parent.
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    events.clear();

    WeakRef<GameObject> weakChild(child);
    Object::Destroy(parent);
    EXPECT_TRUE(weakChild) << "destroy waits for the end of the frame";
    EXPECT_EQ(Scene::Active().FindPath("P"), nullptr) << "a doomed object is no longer found";
    // No frame has run before this one and the parent is already doomed, so the child's recorder
    // goes without ever getting Start or Update, as the expected list shows.
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame)
{
    struct Spawner : Component
    {
        // Without this flag the component would add another recorder on every frame.
        bool spawned = false;
        void Update() override
        {
            if (!spawned)
            {
                spawned = true;
                gameObject()->AddComponent<Recorder>()->label = "late";
            }
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    FrameLoop::RunFrame(0.016f);
    // Drops whatever the first frame recorded. Had the new component started during that frame,
    // its Start would be lost here and the check below would fail.
    events.clear();
    FrameLoop::RunFrame(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"late.Start", "late.Update"}));
}

TEST_F(SceneTest, TransformWorldAndLocalAgree)
{
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalPosition({1, 2, 3});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    // The child's offset of (0, 0, 1) is doubled by the parent's scale, turned to (2, 0, 0) and
    // added to (1, 2, 3), giving (3, 2, 3).
    GameObject* child = GameObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about y takes forward (+z) to +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform()->position(), glm::vec3(3, 2, 3), 1e-4f)));
    // True keeps the world pose, so what the parent contributed moves into the child's own values:
    // a turn of 90 degrees and a scale of 2.
    child->transform()->SetParent(nullptr, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform()->position(), glm::vec3(3, 2, 3), 1e-4f)));
    EXPECT_NEAR(child->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->localScale().x, 2.0f, 1e-4f);
}

// The world matrix is written out term by term for speed; it must stay the very product of the
// translation, rotation and scale matrices down the chain, re-worked after any link moves.
TEST_F(SceneTest, WorldMatrixIsTheProductOfEveryLinkAboveAfterEachMove)
{
    GameObject* top = GameObject::Create("Top");
    GameObject* middle = GameObject::Create("Middle", top->transform());
    GameObject* leaf = GameObject::Create("Leaf", middle->transform());
    Transform* chain[3] = {top->transform(), middle->transform(), leaf->transform()};
    // The oracle starts from the identity and multiplies translation, rotation and scale for each
    // link, from the top down. It reads only local values, so nothing stored about the world can
    // leak into it.
    auto expected = [&]
    {
        glm::mat4 m(1.0f);
        for (const Transform* t : chain)
        {
            m = m * glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation());
            m = glm::scale(m, t->localScale());
        }
        return m;
    };
    // The moves add up, and the leaf's matrix is read after each one. A matrix kept from the
    // previous move would therefore differ from the oracle.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"top placed",
         [&] {
             chain[0]->SetLocalPosition({1.5f, -2.0f, 3.25f});
         }},
        {"top turned",
         [&] {
             chain[0]->SetLocalEulerAngles({10.0f, 37.0f, -5.0f});
         }},
        {"middle scaled",
         [&] {
             chain[1]->SetLocalScale({2.0f, 0.5f, 3.0f});
         }},
        {"middle placed",
         [&] {
             chain[1]->SetLocalPosition({0.0f, 1.0f, -4.0f});
         }},
        {"leaf turned",
         [&] {
             chain[2]->SetLocalEulerAngles({-80.0f, 12.0f, 45.0f});
         }},
        {"leaf placed in the world",
         [&] {
             // Set in world space, so the leaf's local position is derived from its parents; the
             // oracle then reads that derived value.
             chain[2]->SetPosition({7.0f, 0.25f, -1.0f});
         }},
        {"top turned again",
         [&] {
             chain[0]->SetLocalEulerAngles({0.0f, -120.0f, 30.0f});
         }},
    };
    for (const auto& [what, move] : moves)
    {
        move();
        const glm::mat4 want = expected();
        const glm::mat4& got = leaf->transform()->localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                // The first index is the column, as glm stores matrices. The margin grows with the
                // value: about 1e-5 near zero and 8e-5 at 7.
                EXPECT_NEAR(got[c][r], want[c][r], 1e-5f * (1.0f + std::abs(want[c][r])))
                    << what << " " << c << r;
            }
        }
    }
}

// Setting the value a transform already has leaves its version (and its children's) alone, so
// canvases and caches that watch it do not rebuild; a real change still moves the whole subtree.
TEST_F(SceneTest, ComponentsVersionChangesWithComponentsOnTheWayUpAndNothingElse)
{
    // Leaf is the object watched. Mid and Top are above it, Below is its child, Aside starts as a
    // sibling of Mid, and Elsewhere is a separate root.
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top->transform());
    GameObject* leaf = GameObject::Create("Leaf", mid->transform());
    GameObject* below = GameObject::Create("Below", leaf->transform());
    GameObject* aside = GameObject::Create("Aside", top->transform());
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    Recorder* onMid = mid->AddComponent<Recorder>();
    Recorder* onLeaf = leaf->AddComponent<Recorder>();
    // Empties the destroy queue, so that the flush among the steps below has only the component on
    // Mid to remove.
    Scene::Active().FlushDestroyed();
    // Queuing the destruction and carrying it out are two steps, and each must change the number.
    // The last two steps first carry Leaf along under Elsewhere and then bring it back under Top.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"added to the object", [&] { leaf->AddComponent<Recorder>(); }},
        {"added to the grandparent", [&] { top->AddComponent<Recorder>(); }},
        {"queued for destroying on the parent", [&] { Object::Destroy(onMid); }},
        {"removed from the parent at the frame's end", [&] { Scene::Active().FlushDestroyed(); }},
        {"queued for destroying on the object", [&] { Object::Destroy(onLeaf); }},
        {"the parent changes parent", [&] { mid->transform()->SetParent(elsewhere->transform()); }},
        {"the object changes parent", [&] { leaf->transform()->SetParent(top->transform()); }},
    };
    for (const auto& [what, change] : changes)
    {
        const uint64_t before = leaf->transform()->ComponentsVersion();
        change();
        EXPECT_NE(leaf->transform()->ComponentsVersion(), before) << what;
    }
    // After the steps above, Leaf hangs directly under Top. That makes Aside its sibling and puts
    // Elsewhere outside its ancestors again, so additions to either must not show.
    const std::vector<std::pair<const char*, std::function<void()>>> unrelated = {
        {"added to a child", [&] { below->AddComponent<Recorder>(); }},
        {"added to a sibling", [&] { aside->AddComponent<Recorder>(); }},
        {"added to another root", [&] { elsewhere->AddComponent<Recorder>(); }},
        {"the object moves",
         [&] {
             leaf->transform()->SetPosition({1, 2, 3});
         }},
        {"a child changes parent", [&] { below->transform()->SetParent(aside->transform()); }},
        {"the object is switched off", [&] { leaf->SetActive(false); }},
    };
    for (const auto& [what, change] : unrelated)
    {
        const uint64_t before = leaf->transform()->ComponentsVersion();
        change();
        EXPECT_EQ(leaf->transform()->ComponentsVersion(), before) << what;
    }
}

// A subtree's TreeVersion moves with every change to what a walk of it finds, at any depth below,
// and with nothing outside it or that only moves things.
TEST_F(SceneTest, TreeVersionChangesWithTheShapeBelowAndNothingElse)
{
    // Top is the subtree watched, two levels deep, with Leaf and Second side by side under Mid.
    // Away begins under another root so that it can join and leave.
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top->transform());
    GameObject* leaf = GameObject::Create("Leaf", mid->transform());
    GameObject* second = GameObject::Create("Second", mid->transform());
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    GameObject* away = GameObject::Create("Away", elsewhere->transform());
    Recorder* onLeaf = leaf->AddComponent<Recorder>();
    Scene::Active().FlushDestroyed();
    // Each step is a real change given the ones before it: Leaf goes off before it goes on, and
    // Second starts behind Leaf, so making it first does alter the order. Second is destroyed last
    // because earlier steps still use it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a leaf is switched off", [&] { leaf->SetActive(false); }},
        {"a leaf is switched on", [&] { leaf->SetActive(true); }},
        {"a component below is disabled", [&] { onLeaf->SetEnabled(false); }},
        {"a component below is enabled", [&] { onLeaf->SetEnabled(true); }},
        {"a component is added below", [&] { second->AddComponent<Recorder>(); }},
        {"a component below is queued for destroying", [&] { Object::Destroy(onLeaf); }},
        {"children change places", [&] { second->transform()->SetAsFirstSibling(); }},
        {"an object joins from elsewhere", [&] { away->transform()->SetParent(leaf->transform()); }},
        {"an object leaves for elsewhere", [&] { away->transform()->SetParent(elsewhere->transform()); }},
        {"an object is made below", [&] { GameObject::Create("New", second->transform()); }},
        {"an object below is queued for destroying", [&] { Object::Destroy(second); }},
    };
    for (const auto& [what, change] : changes)
    {
        const uint64_t before = top->transform()->TreeVersion();
        change();
        EXPECT_NE(top->transform()->TreeVersion(), before) << what;
    }
    // Frees what the steps above queued now, so that any change this brings falls before the
    // readings below.
    Scene::Active().FlushDestroyed();
    const std::vector<std::pair<const char*, std::function<void()>>> unrelated = {
        {"an object elsewhere is switched off", [&] { away->SetActive(false); }},
        {"a component is added elsewhere", [&] { elsewhere->AddComponent<Recorder>(); }},
        {"an object below moves",
         [&] {
             leaf->transform()->SetLocalPosition({1, 2, 3});
         }},
        {"an object below turns and grows",
         [&]
         {
             // Turning and scaling alter where things are, not what a walk of the tree finds.
             leaf->transform()->SetLocalEulerAngles({0, 30, 0});
             leaf->transform()->SetLocalScale({2, 2, 2});
         }},
        {"a switched-on object is switched on", [&] { leaf->SetActive(true); }},
    };
    for (const auto& [what, change] : unrelated)
    {
        const uint64_t before = top->transform()->TreeVersion();
        change();
        EXPECT_EQ(top->transform()->TreeVersion(), before) << what;
    }
}

// The parent is both turned and scaled so that the child's world values differ from its local
// ones, which puts the world setters to a real test.
TEST_F(SceneTest, UnchangedSetsKeepTheVersionRealChangesBumpIt)
{
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalPosition({1, 2, 3});
    parent->transform()->SetLocalEulerAngles({0, 30, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    child->transform()->SetLocalEulerAngles({10, 0, 0});
    Transform* p = parent->transform();
    Transform* c = child->transform();
    // The two world setters must turn the value back into the parent's space, where rounding can
    // creep in. Handing back the value just read must still count as no change.
    const std::vector<std::pair<const char*, std::function<void()>>> unchanged = {
        {"local position", [&] { p->SetLocalPosition(p->localPosition()); }},
        {"local rotation", [&] { p->SetLocalRotation(p->localRotation()); }},
        {"local scale", [&] { p->SetLocalScale(p->localScale()); }},
        {"world position", [&] { c->SetPosition(c->position()); }},
        {"world rotation", [&] { c->SetRotation(c->rotation()); }},
    };
    for (const auto& [what, set] : unchanged)
    {
        // Both versions are read before the set, since a false change on the parent would spread
        // to the child as well.
        const uint64_t parentVersion = p->Version();
        const uint64_t childVersion = c->Version();
        set();
        EXPECT_EQ(p->Version(), parentVersion) << what;
        EXPECT_EQ(c->Version(), childVersion) << what;
    }
    const uint64_t before = c->Version();
    p->SetLocalPosition({1, 2, 4});
    EXPECT_GT(c->Version(), before);
    // The child sits one unit ahead of a parent turned by 30 degrees and scaled by 2: (1, 2, 4) +
    // 2 * (0.5, 0, 0.866) is about (2, 2, 5.73).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(
        c->position(),
        glm::vec3(1, 2, 4) +
            glm::vec3(glm::sin(glm::radians(30.0f)), 0, glm::cos(glm::radians(30.0f))) * 2.0f,
        1e-4f)));
    const uint64_t turned = c->Version();
    c->SetRotation(glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 1, 0)));
    EXPECT_GT(c->Version(), turned);
}

TEST_F(SceneTest, EulerAnglesRoundTrip)
{
    // The angles must come back in the range they were given in: 270 and not -90, 350 and not -10.
    // The pitches stay short of 90 degrees, where yaw and roll can no longer be told apart.
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 10, 0}};
    for (const glm::vec3& angles : cases)
    {
        GameObject* go = GameObject::Create("E");
        go->transform()->SetLocalEulerAngles(angles);
        const glm::vec3 back = go->transform()->localEulerAngles();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(back, angles, 1e-2f)))
            << angles.x << "," << angles.y << "," << angles.z << " -> " << back.x << "," << back.y << ","
            << back.z;
    }
}

TEST_F(SceneTest, TemplateCopyIsNamedCloneAndAwakesAfterTheTreeIsBuilt)
{
    auto t = Template::FromText("Thing", R"({"name":"Thing","components":[{"type":"Recorder","label":"root"}],
        "children":[{"name":"Arm","transform":{"position":[1,0,0]},"children":[{"name":"Hand"}]}]})");
    ASSERT_TRUE(t);
    // The template is only lent to the copy call and stays owned by the local variable.
    GameObject* copy = Object::Instantiate(t.get());
    EXPECT_EQ(copy->name, "Thing(Clone)");
    ASSERT_NE(copy->transform()->Find("Arm/Hand"), nullptr);
    EXPECT_EQ(copy->transform()->Find("Arm/Nope"), nullptr);
    // One child is counted since only Arm hangs directly under the root; Hand is a grandchild. The
    // count also shows that Arm was attached before Awake ran.
    EXPECT_EQ(events, (std::vector<std::string>{"root.Awake children=1", "root.OnEnable"}));
}

TEST_F(SceneTest, UnknownComponentTypeIsLoggedWithFileAndJsonPath)
{
    // Has to exist before the template is read and copied, so that the error is caught whichever
    // of the two logs it.
    LogCapture log;
    auto t = Template::FromText("Bad",
                                R"({"name":"Bad","children":[{"name":"X","components":[{"type":"Nope"}]}]})");
    Object::Instantiate(t.get());
    // The path counts from zero: the first component of the first child. The file name comes from
    // the name given to the template.
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Bad.json: /children/0/components/0: unknown component type \"Nope\""))
        << log.Dump();
}

// Components waiting on inactive objects (a pool's parked copies) are not looked at again while
// nothing turns active or enabled; each of the ways one can come alive still starts it at the next
// frame, however many quiet frames went by.
TEST_F(SceneTest, AWaitingComponentStartsTheFrameAfterItComesAliveHoweverLongItWaited)
{
    GameObject* parked = GameObject::Create("parked");
    // Parked before the component is added, so that component is never alive until the test
    // switches the object on.
    parked->SetActive(false);
    parked->AddComponent<Recorder>()->label = "parked";
    GameObject* disabledObject = GameObject::Create("disabled");
    Recorder* disabled = disabledObject->AddComponent<Recorder>();
    disabled->label = "disabled";
    // No frame has run yet, so although the component was enabled when added, its Start is still
    // owed.
    disabled->SetEnabled(false);
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child");
    // The parent is already off, so the child is inactive in the hierarchy while its own switch is
    // on.
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>()->label = "child";
    // Returns only the Start events, in order, and empties the whole list, so each call covers
    // just the time since the last one.
    const auto starts = []
    {
        std::vector<std::string> found;
        for (const std::string& e : events)
        {
            if (e.ends_with(".Start"))
            {
                found.push_back(e);
            }
        }
        events.clear();
        return found;
    };
    // Runs five frames with nothing changed and reports what started in them. It also empties the
    // list for the next phase.
    const auto quietFrames = [&]
    {
        for (int i = 0; i < 5; ++i)
        {
            FrameLoop::RunFrame(1.0f / 60.0f);
        }
        return starts();
    };
    EXPECT_TRUE(quietFrames().empty());

    parked->SetActive(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"parked.Start"});
    // Further frames must not start the same component twice.
    EXPECT_TRUE(quietFrames().empty());

    disabled->SetEnabled(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"disabled.Start"});
    EXPECT_TRUE(quietFrames().empty());

    // An ancestor turned on brings the child's component alive.
    parent->SetActive(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"child.Start"});

    // A component added to an active object after the quiet frames starts too.
    EXPECT_TRUE(quietFrames().empty());
    // The label is set after Awake but before the next frame, so the Start event carries it.
    parked->AddComponent<Recorder>()->label = "added";
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"added.Start"});
}

TEST_F(SceneTest, AStartThatBringsAnObjectAliveStartsItsYoungerComponentsThatFrameAndItsOlderOnesTheNext)
{
    // A component whose Start switches another object on or off, which changes who is alive while
    // the walk over waiting components is still going on.
    struct Switcher : Component
    {
        GameObject* target = nullptr;
        bool turnOn = true;
        void Start() override
        {
            events.push_back(turnOn ? "on.Start" : "off.Start");
            target->SetActive(turnOn);
        }
    };
    GameObject* opened = GameObject::Create("opened");
    opened->SetActive(false);
    // Added before the switcher that will open this object, so its place in the walk has passed by
    // the time it comes alive.
    opened->AddComponent<Recorder>()->label = "older";
    GameObject* closed = GameObject::Create("closed");
    closed->AddComponent<Recorder>()->label = "closedOlder";
    Recorder* closedYounger = nullptr;
    Switcher* opener = GameObject::Create("opener")->AddComponent<Switcher>();
    opener->target = opened;
    // Disabled so that it waits through the first frame; its target is set by now, which its Start
    // needs.
    opener->SetEnabled(false);
    Switcher* closer = GameObject::Create("closer")->AddComponent<Switcher>();
    closer->target = closed;
    closer->turnOn = false;
    closer->SetEnabled(false);
    // Added after the switchers although the object is older: the order of the walk goes by the
    // component, not by its object.
    opened->AddComponent<Recorder>()->label = "younger";
    // Switched off before any frame has run, so the older component on it has not started yet
    // either.
    closed->SetActive(false);
    closedYounger = closed->AddComponent<Recorder>();
    closedYounger->label = "closedYounger";
    // A frame in which nothing is alive. It leaves every component here waiting, so the later
    // frames test waking and not first arrival.
    FrameLoop::RunFrame(1.0f / 60.0f);
    events.clear();
    const auto starts = []
    {
        std::vector<std::string> found;
        for (const std::string& e : events)
        {
            if (e.ends_with(".Start"))
            {
                found.push_back(e);
            }
        }
        events.clear();
        return found;
    };

    // Everything waits: the opener is off, its target parked. Turning the opener on starts it; its
    // Start brings the target alive, and the target's component added after the opener still has
    // its turn in the same walk, while the one added before it waits for the next frame.
    opener->SetEnabled(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"on.Start", "younger.Start"}));
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"older.Start"});

    // The closer's target comes alive with the closer; the closer's Start turns it off again before
    // the younger component's turn, so only the older one starts, and the younger one waits on.
    closed->SetActive(true);
    // Both are alive when the frame begins and take their turns by age: the older component, then
    // the closer, which switches the object off before the younger one is reached.
    closer->SetEnabled(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"closedOlder.Start", "off.Start"}));
    // A further quiet frame shows that the component that was passed over does not start while its
    // object is off.
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(starts().empty());
    closed->SetActive(true);
    FrameLoop::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(starts(), std::vector<std::string>{"closedYounger.Start"});
}

TEST_F(SceneTest, AWaitingComponentStartsOnlyWhenAliveAtTheFrameAndNeverOnceDestroyed)
{
    struct Case
    {
        const char* what;
        std::function<void(GameObject*, Recorder*)> change;
        // Whether the change alone is enough for Start to come in the next frame.
        bool startsThen;
        // Marks the cases where the component is gone afterwards, so its pointer must not be used
        // again.
        bool destroyed;
    };
    const std::vector<Case> cases = {
        {"activated", [](GameObject* o, Recorder*) { o->SetActive(true); }, true, false},
        {"activated and parked again within the frame",
         [](GameObject* o, Recorder*)
         {
             o->SetActive(true);
             // Off again before any frame sees it, so being alive for a moment in between earns no
             // Start.
             o->SetActive(false);
         },
         false, false},
        {"activated while the component is off",
         [](GameObject* o, Recorder* r)
         {
             r->SetEnabled(false);
             o->SetActive(true);
         },
         false, false},
        {"enabled while the object is parked", [](GameObject*, Recorder* r) { r->SetEnabled(true); }, false,
         false},
        {"destroyed, then activated",
         [](GameObject* o, Recorder* r)
         {
             // The component is doomed but still in memory when its object comes alive; it must
             // not start on its way out.
             Object::Destroy(r);
             o->SetActive(true);
         },
         false, true},
        {"destroyed at the frame's end, then activated",
         [](GameObject* o, Recorder* r)
         {
             Object::Destroy(r);
             // Frees the component at once, so the object comes alive without it.
             Scene::Active().FlushDestroyed();
             o->SetActive(true);
         },
         false, true},
    };
    // Reports whether the waiting component started since the last call and empties the list,
    // which keeps the two checks of a case apart.
    const auto startedWaiting = []
    {
        const bool found = std::find(events.begin(), events.end(), "waiting.Start") != events.end();
        events.clear();
        return found;
    };
    for (const Case& c : cases)
    {
        GameObject* parked = GameObject::Create("parked");
        parked->SetActive(false);
        Recorder* waiting = parked->AddComponent<Recorder>();
        waiting->label = "waiting";
        // Lets one frame pass while the object is parked, so that the component is already waiting
        // when the change comes.
        FrameLoop::RunFrame(1.0f / 60.0f);
        events.clear();
        c.change(parked, waiting);
        FrameLoop::RunFrame(1.0f / 60.0f);
        EXPECT_EQ(startedWaiting(), c.startsThen) << c.what;

        // Brought fully alive afterwards, a component that has not started starts the next frame.
        parked->SetActive(true);
        // After a destroy the pointer may refer to freed memory, so only a surviving component is
        // enabled.
        if (!c.destroyed)
        {
            waiting->SetEnabled(true);
        }
        FrameLoop::RunFrame(1.0f / 60.0f);
        // Start comes once in a lifetime: a component that started after the change must not start
        // again, one still waiting must start now, and a destroyed one never does.
        EXPECT_EQ(startedWaiting(), !c.startsThen && !c.destroyed) << c.what;
        // Removes this case's objects, so that none of them takes part in the frames of the next.
        Scene::Active().Clear();
    }
}

// A mark that finds a subtree already marked and unread stops there. Whatever was read before (a
// version, a world matrix, anywhere in the chain), every version read must change with the next move
// at or above its transform, and every world matrix must be the one a chain set up afresh computes.
TEST_F(SceneTest, AfterAnyReadsAndMovesVersionsReadChangeAndWorldsMatchAFreshChain)
{
    // Steps: 'm' moves, 'v' reads the version, 'w' the world matrix, 'r' the world rotation, of
    // transform 0 (top) to 3.
    const std::vector<std::pair<const char*, std::vector<std::pair<char, int>>>> cases = {
        {"moves alone", {{'m', 0}, {'m', 2}, {'m', 0}, {'m', 3}}},
        {"a version read under a marked top", {{'m', 0}, {'v', 2}, {'m', 0}}},
        {"a version read, then a move below it", {{'m', 0}, {'v', 1}, {'m', 2}, {'m', 1}}},
        {"the leaf's version read, the top moved twice", {{'m', 1}, {'v', 3}, {'m', 0}, {'m', 0}}},
        {"a world read in the middle, the top moved", {{'m', 0}, {'w', 2}, {'m', 0}, {'v', 3}, {'m', 1}}},
        {"the top read, the leaf moved", {{'m', 0}, {'w', 0}, {'v', 0}, {'m', 3}, {'m', 0}}},
        {"read as it moves", {{'v', 3}, {'m', 3}, {'v', 3}, {'m', 3}, {'w', 3}, {'v', 2}, {'m', 0}}},
        {"rotations read between moves above", {{'r', 3}, {'m', 0}, {'r', 2}, {'m', 1}, {'w', 3}, {'m', 0}}},
    };
    // Builds four objects, each under the one before, and appends their transforms from the top
    // down, so an index is also a depth.
    const auto makeChain = [](const char* name, std::vector<Transform*>& chain)
    {
        Transform* above = nullptr;
        for (int i = 0; i < 4; ++i)
        {
            GameObject* object = GameObject::Create(name, above);
            chain.push_back(object->transform());
            above = object->transform();
        }
    };
    // In "a version read under a marked top", the first move flags transforms 0 to 3, then reading
    // transform 2 notes its version and clears its flag. The second move flags it again, so its
    // version must differ at the end. A mark that stopped at the top because the top was already
    // marked would leave that number unchanged and fail here.
    for (const auto& [what, steps] : cases)
    {
        std::vector<Transform*> chain;
        makeChain("Kept", chain);
        for (Transform* t : chain)
        {
            // The result is not needed. The read leaves every transform up to date, so the steps
            // alone decide what is marked.
            t->localToWorldMatrix();
        }
        // The versions read, and whether a move at or above has come since.
        std::vector<std::pair<uint64_t, bool>> seen(4, {0, false});
        // Tells a version really read from the zero that the list above starts with.
        std::vector<bool> wasRead(4, false);
        std::vector<float> lastStep(4, 0.0f); // the step each transform was last moved at (0: never)
        float step = 0.0f;
        for (const auto& [action, index] : steps)
        {
            if (action == 'm')
            {
                // Every move uses a new step number, so no pose repeats the one before it and
                // passes for an unchanged set.
                step += 1.0f;
                chain[static_cast<size_t>(index)]->SetLocalPosition({step, 0.5f * step, -step});
                chain[static_cast<size_t>(index)]->SetLocalEulerAngles({0.0f, 10.0f * step, 0.0f});
                lastStep[static_cast<size_t>(index)] = step;
                // A move reaches the transform itself and all those below it, so each of them owes
                // a new version. Those above do not.
                for (int below = index; below < 4; ++below)
                {
                    seen[static_cast<size_t>(below)].second = true;
                }
            }
            else if (action == 'v')
            {
                const size_t at = static_cast<size_t>(index);
                // Checked only if a version was noted earlier and a move has come since; without
                // both, nothing is expected of the number.
                if (wasRead[at] && seen[at].second)
                {
                    EXPECT_NE(chain[at]->Version(), seen[at].first) << what << ": transform " << index;
                }
                // Notes the current version and lowers the flag, so the next comparison needs a
                // later move.
                seen[at] = {chain[at]->Version(), false};
                wasRead[at] = true;
            }
            else if (action == 'w')
            {
                // Read only for its effect on what the chain has stored; the value is checked at
                // the end.
                chain[static_cast<size_t>(index)]->localToWorldMatrix();
            }
            else
            {
                chain[static_cast<size_t>(index)]->rotation();
            }
        }
        // Covers the versions that were read and then outdated by a move with no later read among
        // the steps.
        for (size_t i = 0; i < 4; ++i)
        {
            if (wasRead[i] && seen[i].second)
            {
                EXPECT_NE(chain[i]->Version(), seen[i].first) << what << ": transform " << i << " at the end";
            }
        }
        std::vector<Transform*> fresh;
        makeChain("Fresh", fresh);
        for (size_t i = 0; i < 4; ++i)
        {
            // A step of zero means the transform was never moved and keeps its starting pose. The
            // others go straight to their last pose, skipping the moves in between.
            if (const float at = lastStep[i]; at > 0.0f)
            {
                fresh[i]->SetLocalPosition({at, 0.5f * at, -at});
                fresh[i]->SetLocalEulerAngles({0.0f, 10.0f * at, 0.0f});
            }
        }
        for (size_t i = 0; i < 4; ++i)
        {
            // Compared exactly: both chains end with the same local values, so the same arithmetic
            // must give the same bits whatever was read along the way.
            EXPECT_TRUE(chain[i]->localToWorldMatrix() == fresh[i]->localToWorldMatrix())
                << what << ": transform " << i;
            // A fresh chain's rotations were read as it was built: the product of the links is the oracle.
            glm::quat turned = chain[0]->localRotation();
            for (size_t above = 1; above <= i; ++above)
            {
                // Multiplies from the top down, parent first, as the world rotation is defined.
                // The comparison after the loop is exact, so the grouping of the products matters
                // too.
                turned = turned * chain[above]->localRotation();
            }
            EXPECT_TRUE(chain[i]->rotation() == turned) << what << ": transform " << i;
        }
        Scene::Active().Clear();
    }
}
