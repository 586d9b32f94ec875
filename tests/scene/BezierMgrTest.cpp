/*
 * Checks how flights carry an object along a raised arc: landing on the exact frame, calling back,
 * replacing a running flight, moving in parent space and reusing followers. The fixture registers
 * the manager's Update as a frame step, so a test starts a flight with AddFollow, runs a counted
 * number of frames, then looks at the transform, its call counters and the busy and idle lists.
 * The manager is a singleton shared by the tests, so busy counts are compared with the one taken
 * in SetUp. TearDown has to run its frames before it removes the step and clears the scene.
 */
#include "scene/BezierMgr.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "scene/Bezier.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace
{
// Frame times that add up exactly in floats, so arrival frames are certain.
constexpr float frame = 1.0f / 16.0f;

class BezierMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        // As the frame driver does: once per frame, during Update.
        FrameLoop::AddStep(FramePhase::Update, this, [] { BezierMgr::Instance().Update(); });
        busyBefore = mgr.ListUse().size();
    }
    void TearDown() override
    {
        // 40 frames are 2.5 s, longer than the longest flight here (1 s). They need the Update
        // step still registered and the flying objects still in the scene.
        Frames(40); // lands every flight a test left in the air, so the next one starts idle
        FrameLoop::RemoveSteps(this);
        mgr.SetSpeedSource(nullptr);
        Scene::Active().Clear();
        Time::Reset();
    }
    // Game time passes only here, n sixteenths of a second per call: a 0.5 s flight lands on frame
    // 8, a 0.25 s flight on frame 4.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(frame);
        }
    }
    static Transform* Make(const char* name, const glm::vec3& at)
    {
        Transform* t = GameObject::Create(name)->transform();
        t->SetPosition(at);
        return t;
    }

    BezierMgr& mgr = BezierMgr::Instance();
    size_t busyBefore = 0;
};
} // namespace

TEST_F(BezierMgrTest, FlightArrivesOnTimeExactlyOnTargetAndCallsBackOnce)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    int arrivals = 0;
    mgr.AddFollow(
        portal, {4, 0, 0}, 2.0f, 0.5f, [&] { ++arrivals; }, false);
    EXPECT_EQ(mgr.ListUse().size(), busyBefore + 1);

    Frames(4); // a quarter second: half way
    EXPECT_EQ(arrivals, 0);
    // Half way along the 16 samples used as control points: the arc's top, above the line.
    const glm::vec3 half = portal->position();
    // The 16 samples give 13 sections, so t = 0.5 is the middle of the seventh, between samples 7
    // and 8, which lie evenly about x = 2.
    EXPECT_NEAR(half.x, 2.0f, 1e-3f);
    EXPECT_GT(half.y, 1.9f);

    // Frame 7 is at 0.4375 s, still short of 0.5 s; the next one reaches it exactly.
    Frames(3);
    EXPECT_EQ(arrivals, 0) << "one frame short";
    Frames(1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(portal->position(), glm::vec3(4, 0, 0));
    EXPECT_EQ(mgr.ListUse().size(), busyBefore) << "the follower is idle again";

    Frames(10);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(portal->position(), glm::vec3(4, 0, 0));
}

TEST_F(BezierMgrTest, PositionsFollowTheSampledArc)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    mgr.AddFollow(portal, {4, 0, 0}, 2.0f, 1.0f, nullptr, false);
    const BezierProxy* flight = mgr.ListUse().back();
    ASSERT_EQ(flight->path.size(), 16u);
    // Stops before frame 16, the landing. At t = 1 the spline gives the last but one sample,
    // path[14], while a landed object stands on the target itself.
    for (int k = 1; k <= 15; ++k)
    {
        Frames(1);
        const glm::vec3 expected = Bezier::Interp(flight->path, static_cast<float>(k) / 16.0f);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(portal->position(), expected, 1e-5f))) << "frame " << k;
    }
}

TEST_F(BezierMgrTest, TheSpeedMultiplierShortensTheFlight)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    mgr.SetSpeedSource([] { return 2.0f; });
    int arrivals = 0;
    mgr.AddFollow(
        portal, {0, 0, 3}, 1.0f, 0.5f, [&] { ++arrivals; }, false);
    Frames(3);
    EXPECT_EQ(arrivals, 0);
    Frames(1); // 0.25 s of real time at double speed
    EXPECT_EQ(arrivals, 1);
}

TEST_F(BezierMgrTest, ANewFlightOfTheSameObjectStopsTheOldOneWhereItIsWithoutItsCall)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    int first = 0;
    int second = 0;
    mgr.AddFollow(
        portal, {4, 0, 0}, 2.0f, 1.0f, [&] { ++first; }, false);
    Frames(4);
    const glm::vec3 stoppedAt = portal->position();
    mgr.AddFollow(
        portal, {0, 0, 4}, 1.0f, 0.5f, [&] { ++second; }, false);
    EXPECT_EQ(mgr.ListUse().size(), busyBefore + 1);
    EXPECT_EQ(mgr.ListUse().back()->firstPos, stoppedAt) << "starts from where the first one stopped";
    // One second covers the second flight's 0.5 s and also the 0.75 s the first one had left, so a
    // first flight still running would have landed and been counted.
    Frames(16);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(portal->position(), glm::vec3(0, 0, 4));
}

TEST_F(BezierMgrTest, TwoFlightsOfEqualTimeArriveInTheSameFrame)
{
    Transform* left = Make("Left", {-2, 0, 0});
    Transform* right = Make("Right", {2, 0, 0});
    std::vector<std::string> calls;
    mgr.AddFollow(
        left, {0, 0, 1}, 1.0f, 0.5f, [&] { calls.push_back("left"); }, false);
    mgr.AddFollow(
        right, {0, 0, 1}, 1.0f, 0.5f, [&] { calls.push_back("right"); }, false);
    Frames(7);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "right"}));
}

TEST_F(BezierMgrTest, ZeroTimeNeverStartsUntilALaterFlightOfTheObjectReplacesIt)
{
    Transform* portal = Make("Portal", {1, 0, 0});
    int calls = 0;
    mgr.AddFollow(
        portal, {4, 0, 0}, 2.0f, 0.0f, [&] { ++calls; }, false);
    Frames(8);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(portal->position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(mgr.ListUse().size(), busyBefore + 1) << "idle, but still listed";
    // The running frames cannot land a flight of zero time, so only this replacement takes it off
    // the busy list; TearDown's frames would not.
    mgr.AddFollow(portal, {4, 0, 0}, 2.0f, 0.25f, nullptr, false);
    EXPECT_EQ(mgr.ListUse().size(), busyBefore + 1);
    Frames(4);
    EXPECT_EQ(mgr.ListUse().size(), busyBefore);
    EXPECT_EQ(calls, 0);
}

TEST_F(BezierMgrTest, LocalFlightsMoveInTheParentsSpace)
{
    Transform* floor = Make("Floor", {10, 0, 10});
    Transform* portal = GameObject::Create("Portal", floor)->transform();
    mgr.AddFollow(portal, {0, 1, 0}, 0.5f, 0.25f, nullptr, true);
    Frames(4);
    EXPECT_EQ(portal->localPosition(), glm::vec3(0, 1, 0));
    // The parent stands at (10, 0, 10), so the local target (0, 1, 0) is (10, 1, 10) in the world.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(portal->position(), glm::vec3(10, 1, 10), 1e-5f)));
}

TEST_F(BezierMgrTest, AnArrivalCallMayStartTheNextLegOfTheSameObject)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    int legs = 0;
    mgr.AddFollow(
        portal, {2, 0, 0}, 1.0f, 0.25f,
        [&]
        {
            // This runs during the manager's Update, so the new flight changes the follower lists
            // while the landing is still being handled.
            ++legs;
            mgr.AddFollow(
                portal, {2, 0, 2}, 1.0f, 0.25f, [&] { ++legs; }, false);
        },
        false);
    Frames(4);
    EXPECT_EQ(legs, 1);
    EXPECT_EQ(mgr.ListUse().size(), busyBefore + 1) << "the second leg is flying";
    Frames(4);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(portal->position(), glm::vec3(2, 0, 2));
}

TEST_F(BezierMgrTest, FollowersAreReused)
{
    Transform* portal = Make("Portal", {0, 0, 0});
    mgr.AddFollow(portal, {1, 0, 0}, 1.0f, 0.25f, nullptr, false);
    Frames(4);
    // The first flight has landed, so at least one follower is idle. Each flight below lands
    // within its 4 frames before the next begins, so one follower is enough for all five.
    const size_t idle = mgr.ListUnUse().size();
    for (int i = 0; i < 5; ++i)
    {
        mgr.AddFollow(portal, {static_cast<float>(i), 0, 0}, 1.0f, 0.25f, nullptr, false);
        Frames(4);
    }
    EXPECT_EQ(mgr.ListUnUse().size(), idle) << "no follower made while one was idle";
}
