/*
 * Puts agents on small navigation meshes and checks how they walk, stop, turn, give way and react
 * when the mesh changes. A test lays the ground, builds the mesh, places agents and gives them
 * destinations, then advances time with Step or RunUntil and reads positions and velocities back.
 * The order matters: an agent can only take a destination once a mesh exists and the agent has
 * joined it. Changes to the ground are picked up at the next navigation step, not at the moment
 * they are made. Behaviour that depends on numbers is run from tables of named cases.
 */
#include "NavTestScene.h"

#include "engine/assets/Template.h"
#include "engine/core/Object.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class NavMeshAgentTest : public NavTestScene
{
protected:
    // Open ground from -6 to 6 on x and z, its top at y = 0.
    void SetUp() override
    {
        // The base fixture prepares the scene first; ground added before that could be lost to its
        // reset.
        NavTestScene::SetUp();
        Ground({0.0f, 0.0f, 0.0f}, {12.0f, 0.2f, 12.0f});
    }
};

// Heading about the y axis in degrees: 0 looks along +z, 90 along +x, and 180 or -180 along -z.
float Yaw(const NavMeshAgent* agent)
{
    const glm::vec3 f = agent->transform()->forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Takes the short way round the circle. For 179 and -179 the difference of 358 has a remainder of
// -2, giving 2 degrees; plain subtraction would report almost a full turn.
float AngleBetween(float a, float b)
{
    return std::abs(std::remainder(a - b, 360.0f));
}

struct StopCase
{
    const char* name;
    float stoppingDistance;
};

// Built on the ground fixture plus the parameter interface, so each row of the table runs on a
// fresh scene with the same ground.
class NavAgentStopTest : public NavMeshAgentTest, public ::testing::WithParamInterface<StopCase>
{
};
} // namespace

TEST_P(NavAgentStopTest, WalksAroundAWallAndStopsWithinStoppingDistance)
{
    const float stop = GetParam().stoppingDistance;
    Wall({0.0f, 0.5f, 0.0f}, {0.6f, 2.0f, 6.0f}); // from z = -3 to 3, right across the straight line
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {-3.0f, 0.0f, 0.0f});
    agent->stoppingDistance = stop;
    const glm::vec3 goal(3.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // One step is taken before the distance is read, so that the path has been worked out.
    Step();
    // Even hugging the corners at (-0.3, 3) and (0.3, 3) the way is about 4.04 + 0.6 + 4.04 =
    // 8.67, so 8.5 separates it clearly from the straight 6.
    EXPECT_GT(agent->remainingDistance(), 8.5f) << "measured round the wall, not straight through it (6)";

    float widest = 0.0f;
    // The mesh edge follows the outline eroded by the agent radius to within about a cell and a half.
    const float clearance = NavMesh::settings().agentRadius - 1.5f * NavMesh::settings().cellSize;
    const bool arrived = RunUntil(
        [&]
        {
            const glm::vec3 p = Where(agent);
            widest = std::max(widest, std::abs(p.z));
            // Distance from the agent's centre to the wall's outline: on each axis, whatever
            // exceeds the half size of 0.3 or 3. At x = 0.6, z = 3.4 that is (0.3, 0.4), so 0.5.
            // Inside the wall it is 0, which fails the check.
            const glm::vec2 out =
                glm::max(glm::abs(glm::vec2(p.x, p.z)) - glm::vec2(0.3f, 3.0f), glm::vec2(0.0f));
            EXPECT_GE(glm::length(out), clearance) << "against the wall at " << p.x << ", " << p.z;
            return !agent->hasPath();
        },
        15.0f);
    ASSERT_TRUE(arrived);
    EXPECT_GT(widest, 3.0f) << "went round the end of the wall";
    // Losing the path is not the same as standing still; the agent may still be braking when
    // hasPath turns false.
    Step(60); // braking, then standing
    const glm::vec3 rest = Where(agent);
    // With a stopping distance of 0 the agent must end within 0.03 of the goal; with 1.5 it may
    // stop up to 1.52 away.
    EXPECT_LE(glm::distance(rest, goal), std::max(stop, 0.01f) + 0.02f);
    // The remaining distance goes on being reported after the path is gone, so callers can use it
    // to test for arrival.
    EXPECT_NEAR(agent->remainingDistance(), glm::distance(rest, goal), 1e-3f);
    Step(60);
    // A second rest period catches slow creeping or jitter that a single reading would miss.
    EXPECT_LT(glm::distance(Where(agent), rest), 1e-4f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, NavAgentStopTest,
                         ::testing::Values(StopCase{"AtThePoint", 0.0f}, StopCase{"Short", 0.5f},
                                           StopCase{"Long", 1.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NavMeshAgentTest, DestinationSentEveryFrameStillArrives)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Chaser", {-4.0f, 0.0f, -4.0f});
    agent->stoppingDistance = 0.2f;
    const glm::vec3 goal(4.0f, 0.0f, 3.0f);
    EXPECT_TRUE(RunUntil(
        [&]
        {
            // Repeated on each frame, as a chaser does. If every call restarted the walk from
            // rest, the agent would not arrive within the ten seconds.
            agent->SetDestination(goal);
            // Position and speed are both required, so passing over the goal without stopping does
            // not count as arrival.
            return glm::distance(Where(agent), goal) <= 0.2f + 0.02f &&
                   glm::length(agent->velocity()) < 0.05f;
        },
        10.0f));
}

struct MotionCase
{
    const char* name;
    float speed;
    float acceleration;
};

class NavAgentMotionTest : public NavMeshAgentTest, public ::testing::WithParamInterface<MotionCase>
{
};

TEST_P(NavAgentMotionTest, StepsNeverExceedSpeedAndSpeedRampsWithAcceleration)
{
    const MotionCase c = GetParam();
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Runner", {-5.0f, 0.0f, 0.0f}, c.speed);
    agent->acceleration = c.acceleration;
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    glm::vec3 last = Where(agent);
    // Starts at zero because the agent is at rest, so the first step's change in velocity is
    // checked as well.
    glm::vec3 lastVelocity(0.0f);
    float fastest = 0.0f;
    for (int frame = 1; frame <= 150; ++frame)
    {
        Step();
        const float stepLength = glm::distance(Where(agent), last);
        last = Where(agent);
        // The limit is on distance actually covered, not on the reported velocity, so a correction
        // that shifts the agent is caught too.
        EXPECT_LE(stepLength, c.speed * dt + 1e-4f) << "frame " << frame;
        // From rest, speed after k frames is at most acceleration * k * dt.
        EXPECT_LE(stepLength, c.acceleration * frame * dt * dt + 1e-4f) << "frame " << frame;
        // Compares velocities as vectors, so braking and changes of direction are bound by the
        // acceleration as well as speeding up.
        EXPECT_LE(glm::distance(agent->velocity(), lastVelocity), c.acceleration * dt + 1e-3f)
            << "frame " << frame;
        lastVelocity = agent->velocity();
        fastest = std::max(fastest, stepLength);
    }
    // The checks above are upper limits that an agent standing still would pass; this one makes
    // sure that it really ran.
    EXPECT_GT(fastest, 0.98f * c.speed * dt) << "reached its top speed";
}

INSTANTIATE_TEST_SUITE_P(Table, NavAgentMotionTest,
                         ::testing::Values(MotionCase{"SlowStart", 2.0f, 3.0f},
                                           MotionCase{"Brisk", 4.0f, 40.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

struct TurnCase
{
    const char* name;
    float angularSpeed;
};

class NavAgentTurnTest : public NavMeshAgentTest, public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(NavAgentTurnTest, TurnsTowardItsVelocityNoFasterThanAngularSpeed)
{
    const float rate = GetParam().angularSpeed;
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Turner", {0.0f, 0.0f, 4.0f});
    agent->angularSpeed = rate;
    // Starting at 10 degrees and not at 0 leaves the target heading of 180 exactly 170 away, with
    // one way round clearly shorter.
    agent->transform()->SetRotation(glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0))); // facing +z
    ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, -5.0f}));                                  // behind it
    // Frames needed for 170 degrees at the full rate: about 1.89 s at 90 degrees per second and
    // 0.85 s at 200.
    const int framesToTurn = static_cast<int>(170.0f / rate / dt);
    float yaw = Yaw(agent);
    for (int frame = 0; frame < framesToTurn / 2; ++frame)
    {
        Step();
        // The small allowance covers rounding on the way from quaternion to degrees.
        EXPECT_LE(AngleBetween(Yaw(agent), yaw), rate * dt + 0.01f) << "frame " << frame;
        yaw = Yaw(agent);
    }
    // After half the frames about 85 degrees should be left, so more than 60 shows the turn is
    // spread over time and not made in one jump.
    EXPECT_GT(AngleBetween(Yaw(agent), 180.0f), 60.0f) << "still turning halfway";
    EXPECT_LT(Where(agent).z, 4.0f - 0.2f) << "walks while it turns";
    // The second half of the turn, plus 30 spare frames for rounding and for the start.
    Step(framesToTurn / 2 + 30);
    EXPECT_LT(AngleBetween(Yaw(agent), 180.0f), 2.0f) << "faces its velocity in the end";
}

INSTANTIATE_TEST_SUITE_P(Table, NavAgentTurnTest,
                         ::testing::Values(TurnCase{"Slow", 90.0f}, TurnCase{"Quick", 200.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NavMeshAgentTest, DisabledAgentStandsStillAndRejoinsWhereItsObjectIs)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {-4.0f, 0.0f, 0.0f});
    // Its route runs 0.3 to the side of the walker's line, close enough to push the walker if it
    // still took part in avoidance.
    NavMeshAgent* other = Agent("Passer", {4.0f, 0.0f, 0.3f});
    ASSERT_TRUE(agent->SetDestination({4.0f, 0.0f, 0.0f}));
    Step(30);
    agent->SetEnabled(false);
    other->SetDestination({-4.0f, 0.0f, 0.0f}); // walks right through where it stands
    // Taken after disabling, so the comparisons below can be exact: nothing may move the object
    // while the agent is off.
    const glm::vec3 held = Where(agent);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    // A disabled agent has left the mesh and refuses destinations, and it does not keep them for
    // later.
    EXPECT_FALSE(agent->SetDestination({0.0f, 0.0f, 4.0f}));
    for (int frame = 0; frame < 120; ++frame)
    {
        Step();
        ASSERT_EQ(Where(agent), held) << "frame " << frame;
    }

    const glm::vec3 moved(1.0f, 0.0f, -2.0f);
    agent->transform()->SetPosition(moved); // as a tween or the game might while it is off
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    // It joins at the object's present position, not where it stood when it was disabled.
    EXPECT_LT(glm::distance(Where(agent), moved), 1e-3f);
    EXPECT_FALSE(agent->hasPath()) << "the old path was dropped";
    Step(30);
    EXPECT_LT(glm::distance(Where(agent), moved), 1e-3f);
    // Since the old path was dropped, a new destination is needed before it walks again.
    ASSERT_TRUE(agent->SetDestination({1.0f, 0.0f, -4.0f}));
    Step(30);
    EXPECT_LT(Where(agent).z, moved.z - 0.3f);
}

struct CrossCase
{
    const char* name;
    // A lower number means a more important agent, as the branches at the end of the test show.
    int priorityA;
    int priorityB;
    bool headOn;
};

class NavAgentCrossTest : public NavMeshAgentTest, public ::testing::WithParamInterface<CrossCase>
{
};

// Largest distance of `p` from the line through `from` and `to`, on the ground.
float OffLine(const glm::vec3& p, const glm::vec3& from, const glm::vec3& to)
{
    // The unit direction of the line on the ground; the two end points must differ, or there is no
    // direction to normalize.
    const glm::vec2 d = glm::normalize(glm::vec2(to.x - from.x, to.z - from.z));
    const glm::vec2 r(p.x - from.x, p.z - from.z);
    // The two-dimensional cross product with a unit vector is the perpendicular distance. For a
    // line along x and a point at (2, 0.5) from its start, it is |1 x 0.5 - 0 x 2| = 0.5. The
    // caller keeps the running maximum.
    return std::abs(d.x * r.y - d.y * r.x);
}

TEST_P(NavAgentCrossTest, CrossingAgentsNeverOverlapAndTheLessImportantGivesWay)
{
    const CrossCase c = GetParam();
    ASSERT_TRUE(NavMesh::Build());
    const glm::vec3 fromA(-4.0f, 0.0f, 0.0f);
    const glm::vec3 toA(4.0f, 0.0f, 0.0f);
    // Head-on, B's line is shifted by 0.05, so the two do not meet in perfect symmetry with no
    // side to prefer.
    const glm::vec3 fromB = c.headOn ? glm::vec3(4.0f, 0.0f, 0.05f) : glm::vec3(0.0f, 0.0f, -4.0f);
    const glm::vec3 toB = c.headOn ? glm::vec3(-4.0f, 0.0f, 0.05f) : glm::vec3(0.0f, 0.0f, 4.0f);
    NavMeshAgent* a = Agent("A", fromA);
    NavMeshAgent* b = Agent("B", fromB);
    a->avoidancePriority = c.priorityA;
    b->avoidancePriority = c.priorityB;
    ASSERT_TRUE(a->SetDestination(toA));
    ASSERT_TRUE(b->SetDestination(toB));
    // Larger than any distance on this ground, whose diagonal is about 17, so the first reading
    // replaces it.
    float closest = 100.0f;
    float offA = 0.0f;
    float offB = 0.0f;
    const bool done = RunUntil(
        [&]
        {
            closest = std::min(closest, glm::distance(Where(a), Where(b)));
            offA = std::max(offA, OffLine(Where(a), fromA, toA));
            offB = std::max(offB, OffLine(Where(b), fromB, toB));
            return !a->hasPath() && !b->hasPath();
        },
        20.0f);
    EXPECT_TRUE(done) << "both arrive";
    // The gap is measured between centres, so touching means the sum of both radii; 5 cm of
    // overlap is tolerated.
    EXPECT_GE(closest, a->radius + b->radius - 0.05f);
    if (c.priorityA < c.priorityB)
    {
        // The more important agent may stray at most a quarter as far as the other. A ratio is
        // used because how far either one strays depends on the encounter.
        EXPECT_LT(offA, offB * 0.25f) << "A " << offA << " B " << offB;
    }
    else if (c.priorityA > c.priorityB)
    {
        EXPECT_LT(offB, offA * 0.25f) << "A " << offA << " B " << offB;
    }
    else
    {
        // Between equals it is not fixed who yields, so only the sum is checked.
        EXPECT_GT(offA + offB, 0.3f) << "someone stepped aside";
    }
}

// The last row differs by a single step of priority, with B the more important, to show that any
// difference decides and not just a large one.
INSTANTIATE_TEST_SUITE_P(Table, NavAgentCrossTest,
                         ::testing::Values(CrossCase{"CrossingEqual", 50, 50, false},
                                           CrossCase{"CrossingFirstMatters", 10, 90, false},
                                           CrossCase{"CrossingSecondMatters", 60, 40, false},
                                           CrossCase{"HeadOnEqual", 50, 50, true},
                                           CrossCase{"HeadOnFirstMatters", 0, 99, true},
                                           CrossCase{"HeadOnNeighbouringPriorities", 50, 49, true}),
                         [](const auto& param) { return std::string(param.param.name); });

struct PlaceCase
{
    const char* name;
    glm::vec3 at;
    bool onMesh;
};

class NavAgentPlaceTest : public NavMeshAgentTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(NavAgentPlaceTest, OnlyAgentsNearTheMeshAreOnIt)
{
    const PlaceCase c = GetParam();
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Probe", c.at);
    EXPECT_EQ(agent->isOnNavMesh(), c.onMesh);
    // Whether a destination is accepted depends on the agent being on the mesh; the goal itself is
    // valid in every case.
    EXPECT_EQ(agent->SetDestination({0.0f, 0.0f, 0.0f}), c.onMesh);
    Step(10);
    if (!c.onMesh)
    {
        EXPECT_EQ(Where(agent), c.at) << "an agent off the mesh does not move";
        EXPECT_EQ(agent->remainingDistance(), 0.0f);
        // A warp to a point far from the mesh fails and leaves the agent where it was.
        EXPECT_FALSE(agent->Warp({20.0f, 0.0f, 20.0f}));
        EXPECT_EQ(Where(agent), c.at);
        // A warp needs no earlier place on the mesh, so it is a way for a stray agent to join.
        EXPECT_TRUE(agent->Warp({1.0f, 0.0f, 1.0f}));
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_LT(glm::distance(Where(agent), glm::vec3(1.0f, 0.0f, 1.0f)), 1e-3f);
    }
    else
    {
        EXPECT_LT(glm::length(Where(agent)), glm::length(c.at)) << "walking to the centre";
    }
}

// The ground ends at x = 6 and the mesh a little inside that, so the second case is off the mesh
// but near enough to be taken onto it. At 7.5 it is too far, and the last case shows that height
// counts as well.
INSTANTIATE_TEST_SUITE_P(Table, NavAgentPlaceTest,
                         ::testing::Values(PlaceCase{"OnTheGround", {2.0f, 0.0f, 1.0f}, true},
                                           PlaceCase{"JustPastTheEdge", {6.0f, 0.0f, 0.0f}, true},
                                           PlaceCase{"WellPastTheEdge", {7.5f, 0.0f, 0.0f}, false},
                                           PlaceCase{"FarAway", {30.0f, 0.0f, 0.0f}, false},
                                           PlaceCase{"HighAbove", {0.0f, 5.0f, 0.0f}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NavMeshAgentTest, TimeScaleZeroFreezesAgents)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {-4.0f, 0.0f, 0.0f});
    agent->angularSpeed = 30.0f; // still turning when the clock stops
    ASSERT_TRUE(agent->SetDestination({4.0f, 0.0f, 2.0f}));
    Step(20);
    Time::SetTimeScale(0.0f);
    const glm::vec3 held = Where(agent);
    const glm::quat facing = agent->transform()->rotation();
    Step(60);
    // Exact equality: with the clock stopped, not even a tiny correction of position or heading is
    // allowed.
    EXPECT_EQ(Where(agent), held);
    EXPECT_EQ(agent->transform()->rotation(), facing);
    Time::SetTimeScale(1.0f);
    Step(10);
    // The destination was not given again, so the walk must have survived the pause.
    EXPECT_GT(Where(agent).x, held.x + 0.1f);
}

TEST_F(NavMeshAgentTest, AgentsMadeBeforeTheMeshJoinWhenItIsBuilt)
{
    // The fixture has already laid ground; both the scene and any mesh have to go before an agent
    // can be placed without one.
    Scene::Active().Clear(); // no ground yet
    NavMesh::Clear();
    NavMeshAgent* agent = Agent("Early", {1.0f, 0.0f, 1.0f});
    Step();
    EXPECT_FALSE(agent->isOnNavMesh());
    // The refused destination is not remembered. The agent needs a new one after joining, as the
    // last line does.
    EXPECT_FALSE(agent->SetDestination({0.0f, 0.0f, 0.0f}));
    Ground({0.0f, 0.0f, 0.0f}, {6.0f, 0.2f, 6.0f});
    EXPECT_FALSE(agent->isOnNavMesh()) << "the mesh is built at the next navigation step";
    Step();
    EXPECT_TRUE(NavMesh::IsBuilt());
    EXPECT_TRUE(agent->isOnNavMesh());
    // The join happened inside the step, without the agent being touched.
    EXPECT_TRUE(agent->SetDestination({-2.0f, 0.0f, -2.0f}));
}

TEST_F(NavMeshAgentTest, AgentsFollowTheBoardAsItChanges)
{
    Scene::Active().Clear();
    NavMesh::Clear();
    // Three tiles in a row; the agent walks from the first to the last.
    NavMeshSurface* tiles[3] = {Ground({0, 0, 0}, {2, 0.2f, 2}, "Tile0"),
                                Ground({2, 0, 0}, {2, 0.2f, 2}, "Tile1"),
                                Ground({4, 0, 0}, {2, 0.2f, 2}, "Tile2")};
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {0.0f, 0.0f, 0.0f});
    agent->radius = 0.3f;
    ASSERT_TRUE(agent->SetDestination({4.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }, 10.0f));
    EXPECT_LT(glm::distance(Where(agent), glm::vec3(4.0f, 0.0f, 0.0f)), 0.05f);

    // The version grows with each rebuild, so comparing it proves that the step rebuilt the mesh
    // and the agent did not merely notice on its own.
    const uint64_t version = NavMesh::Version();
    tiles[2]->gameObject()->SetActive(false); // the tile under it goes away
    Step();
    EXPECT_GT(NavMesh::Version(), version);
    // It stands on the tile that was removed, and the nearest remaining ground ends at x = 3, too
    // far away to be taken onto.
    EXPECT_FALSE(agent->isOnNavMesh());
    const glm::vec3 held = Where(agent);
    Step(10);
    EXPECT_EQ(Where(agent), held);

    tiles[2]->gameObject()->SetActive(true);
    // Shifted to z = 3, the tile covers z from 2 to 4, while the other two end at z = 1, so no
    // corner is left to cross by. The y of -0.1 puts the top of the 0.2 thick tile at 0.
    tiles[1]->gameObject()->transform()->SetPosition({2.0f, -0.1f, 3.0f}); // the middle tile moves aside
    Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    // Succeeds although the target cannot be reached: the target lies on the mesh, and the agent
    // goes as far as it can.
    EXPECT_TRUE(agent->SetDestination({0.0f, 0.0f, 0.0f}));
    Step(300);
    EXPECT_GT(Where(agent).x, 3.0f) << "no way across the gap: it waits at the nearest reachable point";
}

TEST_F(NavMeshAgentTest, MovingTheObjectByHandWarpsTheAgent)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Pooled", {-4.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent->SetDestination({4.0f, 0.0f, 0.0f}));
    Step(20);
    agent->transform()->SetPosition({0.0f, 0.0f, 4.0f}); // a pool hands it out at a new spawn point
    Step();
    // The tolerance leaves room for the step it may already have walked from the new place.
    EXPECT_LT(glm::distance(Where(agent), glm::vec3(0.0f, 0.0f, 4.0f)), 0.1f);
    EXPECT_TRUE(agent->isOnNavMesh());
    // Unlike disabling, moving the object keeps the destination, so the agent finds a new way from
    // where it was put.
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }, 10.0f));
    EXPECT_LT(glm::distance(Where(agent), glm::vec3(4.0f, 0.0f, 0.0f)), 0.05f) << "and walks on to its goal";
}

TEST_F(NavMeshAgentTest, TemplatesSetEveryField)
{
    ASSERT_TRUE(NavMesh::Build());
    // Each number is written to be checked one by one below, and the agent starts disabled so that
    // the fields are read before it joins the mesh.
    auto t = Template::FromText("Enemy", R"({"name": "Enemy", "transform": {"position": [1, 0, 1]},
        "components": [{"type": "NavMeshAgent", "speed": 1.5, "angularSpeed": 200, "acceleration": 20,
                        "avoidancePriority": 49, "stoppingDistance": 0.2, "radius": 0.35, "height": 1.2,
                        "baseOffset": 0.1, "enabled": false}]})");
    ASSERT_TRUE(t);
    GameObject* object = Object::Instantiate(t.get());
    auto* agent = object->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_FLOAT_EQ(agent->speed, 1.5f);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 200.0f);
    EXPECT_FLOAT_EQ(agent->acceleration, 20.0f);
    EXPECT_EQ(agent->avoidancePriority, 49);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.2f);
    EXPECT_FLOAT_EQ(agent->radius, 0.35f);
    EXPECT_FLOAT_EQ(agent->height, 1.2f);
    EXPECT_FLOAT_EQ(agent->baseOffset, 0.1f);
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->SetEnabled(true);
    // Enabling joins the mesh at once, with no navigation step in between.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(Where(agent).y, 0.1f, 1e-3f) << "stands baseOffset above the mesh";
}

struct PassCase
{
    const char* name;
    int walkerPriority;
    int standerPriority;
};

class NavAgentPassTest : public NavMeshAgentTest, public ::testing::WithParamInterface<PassCase>
{
};

TEST_P(NavAgentPassTest, AStandingAgentGivesWayOnlyToAMoreImportantOne)
{
    const PassCase c = GetParam();
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* walker = Agent("Walker", {-4.0f, 0.0f, 0.0f});
    // Stands in the middle of the walker's straight line and has no destination, so any movement
    // comes from being made to give way.
    NavMeshAgent* stander = Agent("Stander", {0.0f, 0.0f, 0.0f});
    walker->avoidancePriority = c.walkerPriority;
    stander->avoidancePriority = c.standerPriority;
    ASSERT_TRUE(walker->SetDestination({4.0f, 0.0f, 0.0f}));
    float closest = 100.0f;
    float walkerOff = 0.0f;
    float standerMoved = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            closest = std::min(closest, glm::distance(Where(walker), Where(stander)));
            // The walker's line is the x axis, so its |z| is how far it went aside. The stander
            // began at the origin, so the length of its position is how far it was moved.
            walkerOff = std::max(walkerOff, std::abs(Where(walker).z));
            standerMoved = std::max(standerMoved, glm::length(Where(stander)));
            return !walker->hasPath();
        },
        20.0f));
    EXPECT_GE(closest, walker->radius + stander->radius - 0.05f);
    // Only a strictly lower number pushes the stander aside. On equal priorities the one that
    // stands keeps its place, and the walker has to go round.
    if (c.walkerPriority < c.standerPriority)
    {
        EXPECT_GT(standerMoved, 0.3f) << "pushed aside";
        EXPECT_LT(walkerOff, standerMoved * 0.25f) << "walker " << walkerOff << " stander " << standerMoved;
    }
    else
    {
        EXPECT_LT(standerMoved, 0.1f) << "holds its ground";
        EXPECT_GT(walkerOff, 0.5f) << "the walker goes round";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NavAgentPassTest,
                         ::testing::Values(PassCase{"ImportantWalker", 10, 90},
                                           PassCase{"ImportantStander", 90, 10}, PassCase{"Equals", 50, 50}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NavMeshAgentTest, ZeroSpeedAndAccelerationHoldTheAgentWithoutFault)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Frozen", {-2.0f, 0.0f, 0.0f});
    NavMeshAgent* other = Agent("Other", {2.0f, 0.0f, 0.0f});
    agent->speed = 0.0f;
    // Zero limits are an easy source of division by zero in steering, and a NaN position would
    // spread to neighbours; the finite check below guards against that.
    agent->acceleration = 0.0f;
    agent->angularSpeed = 0.0f;
    ASSERT_TRUE(agent->SetDestination({4.0f, 0.0f, 0.0f}));
    // Its route runs straight through the frozen agent, so avoidance is exercised while the limits
    // are zero.
    ASSERT_TRUE(other->SetDestination({-4.0f, 0.0f, 0.0f}));
    Step(120);
    const glm::vec3 p = Where(agent);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(std::abs(p.x + 2.0f), 1.0f) << "only pushed, never walking";
    // No new destination is given: the one accepted at zero speed must still be in force.
    agent->speed = 2.0f; // as when the boost or the hero upgrade window gives it back its speed
    agent->acceleration = 20.0f;
    Step(60);
    EXPECT_GT(Where(agent).x, p.x + 1.0f);
}

TEST_F(NavMeshAgentTest, ACrowdLargerThanTheFirstCapacityAllJoinsAndArrives)
{
    ASSERT_TRUE(NavMesh::Build());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i)
    {
        // Four columns 0.8 apart and ten rows 1 apart, the row taken from the integer division.
        // Number 39 has column 3 and row 9 and stands at (-2.6, 4). With a diameter of 0.6 none
        // overlap at the start.
        const glm::vec3 at(-5.0f + (i % 4) * 0.8f, 0.0f, -5.0f + (i / 4) * 1.0f);
        NavMeshAgent* agent = Agent("Enemy" + std::to_string(i), at);
        agent->radius = 0.3f;
        ASSERT_TRUE(agent->isOnNavMesh()) << i;
        // Every goal is shifted by the same 7 units, so the goals keep the same spacing and there
        // is room for all to arrive.
        ASSERT_TRUE(agent->SetDestination(at + glm::vec3(7.0f, 0.0f, 0.0f)));
        agents.push_back(agent);
    }
    EXPECT_TRUE(RunUntil(
        [&]
        { return std::none_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->hasPath(); }); },
        20.0f));
    for (size_t i = 0; i < agents.size(); ++i)
    {
        // Looser than for a lone walker, because agents that settle side by side may hold each
        // other a little off their goals.
        EXPECT_LT(glm::distance(Where(agents[i]), agents[i]->destination()), 0.35f) << i;
        // Starting at i + 1 compares each pair once, 780 pairs in all.
        for (size_t j = i + 1; j < agents.size(); ++j)
        {
            EXPECT_GE(glm::distance(Where(agents[i]), Where(agents[j])), 0.6f - 0.05f) << i << " " << j;
        }
    }
}

TEST_F(NavMeshAgentTest, AWalkGoesOnThroughARebuild)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {-4.0f, 0.0f, -4.0f});
    const glm::vec3 goal(4.0f, 0.0f, -4.0f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Step(30);
    const uint64_t version = NavMesh::Version();
    // The walk runs along z = -4 and the rock stands at z = 4, so the mesh changes while the route
    // stays open.
    Wall({0.0f, 0.5f, 4.0f}, {1.0f, 1.0f, 1.0f}); // a rock appears elsewhere on the board
    Step();
    EXPECT_GT(NavMesh::Version(), version);
    EXPECT_TRUE(agent->hasPath());
    // Had the rebuild made the agent join anew from rest, one step would not have brought it back
    // to this speed.
    EXPECT_GT(glm::length(agent->velocity()), 1.0f) << "kept its speed";
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }, 10.0f));
    EXPECT_LT(glm::distance(Where(agent), goal), 0.05f);
}

// A destination asked for again is not looked up again on the same mesh; once the board changes, the
// same target must land on the new mesh's nearest point, as it does for an agent asking the first time.
TEST_F(NavMeshAgentTest, TheSameTargetAskedAgainAfterTheBoardChangedLandsOnTheNewMesh)
{
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* agent = Agent("Walker", {0.0f, 0.0f, 0.0f});
    const glm::vec3 target(8.0f, 0.0f, 0.0f); // beyond the ground's edge at x = 6
    ASSERT_TRUE(agent->SetDestination(target));
    // The accepted destination is the nearest point on the mesh, not the point asked for, so it
    // stays near the edge at x = 6.
    const glm::vec3 before = agent->destination();
    EXPECT_LT(before.x, 6.1f);
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_EQ(agent->destination(), before);

    Ground({8.0f, 0.0f, 0.0f}, {4.0f, 0.2f, 4.0f}, "Extension"); // the ground now reaches x = 10
    // The new ground counts only after this step has rebuilt the mesh.
    Step();
    ASSERT_TRUE(agent->SetDestination(target));
    // An agent with no earlier request gives the reference answer, since it cannot have kept a
    // point from the old mesh.
    NavMeshAgent* newcomer = Agent("Newcomer", {0.0f, 0.0f, 2.0f});
    Step();
    ASSERT_TRUE(newcomer->SetDestination(target));
    EXPECT_EQ(agent->destination(), newcomer->destination());
    EXPECT_GT(agent->destination().x, 7.5f);
}
