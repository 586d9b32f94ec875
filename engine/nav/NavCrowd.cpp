#include "engine/nav/NavCrowd.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr int firstCapacity = 32;
constexpr float placementRadii = 2.0f;   // an agent joins the mesh within two radii across...
constexpr float placementHeights = 1.0f; // ...and one height up or down
const float destinationExtents[3] = {4.0f, 2.0f, 4.0f};
constexpr float sameGoal = 1e-3f;      // a repeated destination closer than this keeps the path
constexpr float handMoved = 1e-3f;     // an object moved further than this by hand is warped
constexpr float arriveEpsilon = 0.01f; // arrival with a stopping distance of 0
constexpr float stillSpeed = 1e-3f;    // slower than this, an agent does not turn
// Avoidance settings, by how an agent stands to the agents around it.
enum AvoidanceMode : unsigned char
{
    Leads = 0,  // only less important agents near: keeps its course, does not avoid them at all
    Even = 1,   // equals near (or nobody): the crowd's usual reciprocal avoidance
    Yields = 2, // a more important agent near: looks further ahead and swerves early and wide
    ModeCount = 3,
};
constexpr int pushIterations = 4;
const glm::vec3 up(0.0f, 1.0f, 0.0f);

glm::vec3 V(const float* p)
{
    return {p[0], p[1], p[2]};
}

float ClampedRadius(const NavMeshAgent* agent)
{
    return std::max(agent->radius, 0.01f);
}

glm::vec3 Foot(const NavMeshAgent* agent)
{
    return agent->transform()->position() - up * agent->baseOffset;
}

// Share of an overlap that agent `self` moves to clear it from `other`.
float PushShare(int self, int other)
{
    if (self == other)
    {
        return 0.5f;
    }
    return self > other ? 1.0f : 0.0f; // larger number, less important: it gives way
}

int ClampedPriority(const NavMeshAgent* agent)
{
    return std::clamp(agent->avoidancePriority, 0, 99);
}

// The turn a walking agent makes this frame towards where it heads, as a world rotation; none when
// it stands or already faces there.
std::optional<glm::quat> Facing(const NavMeshAgent* agent, const dtCrowdAgent* ca, float dt)
{
    const glm::vec3 heading(ca->vel[0], 0.0f, ca->vel[2]);
    if (glm::length(heading) <= stillSpeed || agent->angularSpeed <= 0.0f)
    {
        return std::nullopt;
    }
    const Transform* t = agent->transform();
    const float wanted = std::atan2(heading.x, heading.z);
    glm::vec3 facing = t->forward();
    facing.y = 0.0f;
    const float current = glm::length(facing) > 1e-4f ? std::atan2(facing.x, facing.z) : wanted;
    const float turn = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    const float most = glm::radians(agent->angularSpeed) * dt;
    if (std::abs(turn) < 1e-6f)
    {
        return std::nullopt;
    }
    return glm::angleAxis(std::clamp(turn, -most, most), up) * t->rotation();
}
} // namespace

void NavCrowd::CrowdDeleter::operator()(dtCrowd* c) const
{
    dtFreeCrowd(c);
}

NavCrowd& NavCrowd::Instance()
{
    static NavCrowd* instance = new NavCrowd(); // lives for the whole run, like the scene
    return *instance;
}

NavCrowd::NavCrowd()
{
    FrameLoop::AddStep(FramePhase::Navigation, this, [this] { Step(); });
}

unsigned char NavCrowd::AvoidanceModeOf(int index) const
{
    const dtCrowdAgent* ca = crowd->getAgent(index);
    const int mine = ClampedPriority(slots[index]);
    bool same = false;
    bool lesser = false;
    for (int n = 0; n < ca->nneis; ++n)
    {
        const int j = ca->neis[n].idx;
        if (j < 0 || j >= capacity || !slots[j])
        {
            continue;
        }
        const int theirs = ClampedPriority(slots[j]);
        if (theirs < mine)
        {
            return Yields;
        }
        same = same || theirs == mine;
        lesser = lesser || theirs > mine;
    }
    return lesser && !same ? Leads : Even;
}

void NavCrowd::Sync()
{
    if (meshVersion != NavMesh::Version())
    {
        Rebuild(capacity);
    }
}

void NavCrowd::Rebuild(int wantedCapacity)
{
    struct Carry
    {
        bool inCrowd = false;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
    };
    std::vector<Carry> carry(agents.size());
    for (size_t i = 0; i < agents.size(); ++i)
    {
        NavMeshAgent* agent = agents[i];
        if (agent->crowdIndex >= 0 && crowd)
        {
            const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
            carry[i] = {true, V(ca->npos), V(ca->vel)};
        }
        agent->crowdIndex = -1;
    }
    crowd.reset();
    slots.clear();
    onMesh = 0;
    meshVersion = NavMesh::Version();
    dtNavMesh* mesh = NavMesh::DetourMesh();
    if (!mesh)
    {
        return;
    }
    capacity = std::max({wantedCapacity, firstCapacity, static_cast<int>(agents.size())});
    float maxRadius = 1.0f;
    for (const NavMeshAgent* agent : agents)
    {
        maxRadius = std::max(maxRadius, ClampedRadius(agent));
    }
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxRadius, mesh))
    {
        Log::Error("Nav crowd: could not start");
        crowd.reset();
        return;
    }
    // The crowd's defaults (time-of-impact weight 2.5, side bias 0.75, horizon 2.5 s) are the even
    // case; an agent that leads does not sample at all.
    const float toi[ModeCount] = {2.5f, 2.5f, 6.0f};
    const float side[ModeCount] = {0.75f, 0.75f, 1.5f};
    const float horizon[ModeCount] = {2.5f, 2.5f, 3.5f};
    for (int mode = 0; mode < ModeCount; ++mode)
    {
        dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(mode);
        params.weightToi = toi[mode];
        params.weightSide = side[mode];
        params.horizTime = horizon[mode];
        crowd->setObstacleAvoidanceParams(mode, &params);
    }
    slots.assign(capacity, nullptr);
    before.assign(capacity, glm::vec3(0.0f));
    resolved.assign(capacity, glm::vec3(0.0f));
    push.assign(capacity, glm::vec3(0.0f));
    walking.reserve(static_cast<size_t>(capacity));
    for (size_t i = 0; i < agents.size(); ++i)
    {
        Place(agents[i], carry[i].inCrowd ? carry[i].position : Foot(agents[i]), carry[i].velocity);
    }
}

bool NavCrowd::FindSpot(const NavMeshAgent* agent, const glm::vec3& foot, glm::vec3& spot) const
{
    const dtNavMeshQuery* query = NavMesh::Query();
    if (!query || !crowd)
    {
        return false;
    }
    const float across = ClampedRadius(agent) * placementRadii;
    const float extents[3] = {across, std::max(agent->height, 0.01f) * placementHeights, across};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(&foot.x, extents, &NavMesh::Filter(), &ref, nearest)) ||
        ref == 0)
    {
        return false;
    }
    spot = V(nearest);
    return true;
}

bool NavCrowd::Place(NavMeshAgent* agent, const glm::vec3& foot, const glm::vec3& keepVelocity)
{
    agent->triedMeshVersion = meshVersion;
    agent->triedAt = foot;
    glm::vec3 spot;
    if (!FindSpot(agent, foot, spot))
    {
        return false;
    }
    if (agent->crowdIndex >= 0)
    {
        Leave(agent);
    }
    if (onMesh >= capacity)
    {
        Rebuild(capacity * 2); // puts everyone back, this agent too (where its object stands)
        if (agent->crowdIndex >= 0)
        {
            Leave(agent);
        }
    }
    const dtCrowdAgentParams params = Params(agent, Even);
    const int index = crowd->addAgent(&spot.x, &params);
    if (index < 0)
    {
        return false;
    }
    slots[index] = agent;
    agent->crowdIndex = index;
    ++onMesh;
    if (glm::length(keepVelocity) > 0.0f)
    {
        dtVcopy(crowd->getEditableAgent(index)->vel, &keepVelocity.x);
    }
    Transform* t = agent->transform();
    t->SetPosition(spot + up * agent->baseOffset);
    agent->placedAt = t->position();
    if (agent->hasGoal && !agent->arrived)
    {
        Request(agent);
    }
    return true;
}

void NavCrowd::Leave(NavMeshAgent* agent)
{
    if (agent->crowdIndex >= 0 && crowd)
    {
        crowd->removeAgent(agent->crowdIndex);
        slots[agent->crowdIndex] = nullptr;
        --onMesh;
    }
    agent->crowdIndex = -1;
}

void NavCrowd::Request(NavMeshAgent* agent)
{
    const dtNavMeshQuery* query = NavMesh::Query();
    dtPolyRef ref = 0;
    float nearest[3];
    if (!query ||
        dtStatusFailed(
            query->findNearestPoly(&agent->goal.x, destinationExtents, &NavMesh::Filter(), &ref, nearest)) ||
        ref == 0)
    {
        // The destination is no longer near the mesh (the board changed under it).
        agent->hasGoal = false;
        crowd->resetMoveTarget(agent->crowdIndex);
        return;
    }
    agent->goal = V(nearest);
    crowd->requestMoveTarget(agent->crowdIndex, ref, nearest);
}

dtCrowdAgentParams NavCrowd::Params(const NavMeshAgent* agent, unsigned char avoidance) const
{
    dtCrowdAgentParams p{};
    p.radius = ClampedRadius(agent);
    p.height = std::max(agent->height, 0.01f);
    p.maxAcceleration = std::max(agent->acceleration, 0.0f);
    p.maxSpeed = std::max(agent->speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoidance != Leads)
    {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
    p.obstacleAvoidanceType = avoidance;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(agent);
    return p;
}

void NavCrowd::PushParams(NavMeshAgent* agent)
{
    const dtCrowdAgentParams wanted = Params(agent, AvoidanceModeOf(agent->crowdIndex));
    const dtCrowdAgentParams& now = crowd->getAgent(agent->crowdIndex)->params;
    if (wanted.radius != now.radius || wanted.height != now.height ||
        wanted.maxAcceleration != now.maxAcceleration || wanted.maxSpeed != now.maxSpeed ||
        wanted.obstacleAvoidanceType != now.obstacleAvoidanceType || wanted.updateFlags != now.updateFlags)
    {
        crowd->updateAgentParameters(agent->crowdIndex, &wanted);
    }
}

void NavCrowd::Add(NavMeshAgent* agent)
{
    if (agent->registered)
    {
        return;
    }
    agent->registered = true;
    agent->hasGoal = false;
    agent->arrived = false;
    agents.push_back(agent);
    Sync(); // a rebuild here already places the newcomer
    if (agent->crowdIndex < 0)
    {
        Place(agent, Foot(agent), glm::vec3(0.0f));
    }
}

void NavCrowd::Remove(NavMeshAgent* agent)
{
    if (!agent->registered)
    {
        return;
    }
    Leave(agent);
    agent->registered = false;
    agent->hasGoal = false;
    agent->arrived = false;
    std::erase(agents, agent);
}

bool NavCrowd::SetDestination(NavMeshAgent* agent, const glm::vec3& target)
{
    Sync();
    const dtNavMeshQuery* query = NavMesh::Query();
    if (agent->crowdIndex < 0 || !query)
    {
        return false;
    }
    dtPolyRef ref = 0;
    glm::vec3 goal;
    if (agent->askedMeshVersion == meshVersion && agent->askedFor == target)
    {
        ref = static_cast<dtPolyRef>(agent->askedPoly);
        goal = agent->askedPoint;
    }
    else
    {
        float nearest[3];
        if (dtStatusFailed(
                query->findNearestPoly(&target.x, destinationExtents, &NavMesh::Filter(), &ref, nearest)) ||
            ref == 0)
        {
            return false;
        }
        goal = V(nearest);
        agent->askedMeshVersion = meshVersion;
        agent->askedFor = target;
        agent->askedPoly = ref;
        agent->askedPoint = goal;
    }
    const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
    if (agent->hasGoal && glm::distance(goal, agent->goal) < sameGoal &&
        ca->targetState != DT_CROWDAGENT_TARGET_FAILED)
    {
        return true; // asked again every frame: keep the path already planned
    }
    agent->goal = goal;
    agent->hasGoal = true;
    agent->arrived = false;
    if (glm::distance(V(ca->npos), goal) <= std::max(agent->stoppingDistance, arriveEpsilon))
    {
        Arrive(agent, goal);
        return true;
    }
    crowd->requestMoveTarget(agent->crowdIndex, ref, &goal.x);
    return true;
}

void NavCrowd::ResetPath(NavMeshAgent* agent)
{
    Sync();
    agent->hasGoal = false;
    agent->arrived = false;
    if (agent->crowdIndex >= 0)
    {
        crowd->resetMoveTarget(agent->crowdIndex);
    }
}

bool NavCrowd::Warp(NavMeshAgent* agent, const glm::vec3& position)
{
    Sync();
    glm::vec3 spot;
    if (!agent->registered || !FindSpot(agent, position, spot))
    {
        return false;
    }
    agent->hasGoal = false;
    agent->arrived = false;
    return Place(agent, position, glm::vec3(0.0f));
}

bool NavCrowd::IsOnNavMesh(const NavMeshAgent* agent)
{
    Sync();
    return agent->crowdIndex >= 0 && crowd->getAgent(agent->crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavCrowd::Velocity(const NavMeshAgent* agent)
{
    Sync();
    return agent->crowdIndex >= 0 ? V(crowd->getAgent(agent->crowdIndex)->vel) : glm::vec3(0.0f);
}

bool NavCrowd::PathPending(const NavMeshAgent* agent)
{
    Sync();
    if (agent->crowdIndex < 0 || !agent->hasGoal || agent->arrived)
    {
        return false;
    }
    const unsigned char state = crowd->getAgent(agent->crowdIndex)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavCrowd::RemainingDistance(const NavMeshAgent* agent)
{
    Sync();
    if (agent->crowdIndex < 0 || !agent->hasGoal)
    {
        return 0.0f;
    }
    const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
    if (agent->arrived)
    {
        return glm::distance(V(ca->npos), agent->pathEnd);
    }
    if (ca->targetState == DT_CROWDAGENT_TARGET_VALID)
    {
        return PathDistance(agent);
    }
    return glm::distance(V(ca->npos), agent->goal);
}

float NavCrowd::PathDistance(const NavMeshAgent* agent) const
{
    const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
    glm::vec3 at = V(ca->npos);
    float total = 0.0f;
    for (int i = 0; i < ca->ncorners; ++i)
    {
        const glm::vec3 corner = V(&ca->cornerVerts[i * 3]);
        total += glm::distance(at, corner);
        at = corner;
    }
    const bool endSeen = ca->ncorners > 0 && (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (!endSeen)
    {
        total += glm::distance(at, V(ca->corridor.getTarget()));
    }
    return total;
}

void NavCrowd::Arrive(NavMeshAgent* agent, const glm::vec3& restPoint)
{
    agent->arrived = true;
    agent->pathEnd = restPoint;
    crowd->resetMoveTarget(agent->crowdIndex); // brakes at its acceleration and stands
}

void NavCrowd::CheckArrival(NavMeshAgent* agent)
{
    if (!agent->hasGoal)
    {
        return;
    }
    const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
    const float stop = std::max(agent->stoppingDistance, arriveEpsilon);
    if (agent->arrived)
    {
        // Pushed well away from where it stopped: walk back, as if the path had been kept.
        const float slack = std::max(0.1f, 0.5f * ClampedRadius(agent));
        if (glm::distance(V(ca->npos), agent->pathEnd) > stop + slack)
        {
            agent->arrived = false;
            Request(agent);
        }
        return;
    }
    if (ca->targetState != DT_CROWDAGENT_TARGET_VALID)
    {
        return;
    }
    const bool endSeen = ca->ncorners == 0 || (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (endSeen && (ca->ncorners == 0 || PathDistance(agent) <= stop))
    {
        Arrive(agent, V(ca->corridor.getTarget()));
    }
}

void NavCrowd::Step()
{
    NavMesh::RebuildIfChanged();
    Sync();
    if (!crowd)
    {
        return;
    }
    for (size_t i = 0; i < agents.size(); ++i)
    {
        NavMeshAgent* agent = agents[i];
        const glm::vec3 foot = Foot(agent);
        if (agent->crowdIndex >= 0)
        {
            if (glm::distance(agent->transform()->position(), agent->placedAt) > handMoved)
            {
                Leave(agent); // moved by hand: the agent follows its object
                Place(agent, foot, glm::vec3(0.0f));
            }
            else
            {
                PushParams(agent);
            }
        }
        else if (agent->triedMeshVersion != meshVersion || glm::distance(agent->triedAt, foot) > handMoved)
        {
            Place(agent, foot, glm::vec3(0.0f));
        }
    }
    const float dt = Time::deltaTime();
    if (dt <= 0.0f || onMesh == 0)
    {
        return;
    }
    for (int i = 0; i < capacity; ++i)
    {
        if (slots[i])
        {
            before[i] = V(crowd->getAgent(i)->npos);
        }
    }
    crowd->update(dt, nullptr);
    ResolveOverlaps(dt);
    for (size_t i = 0; i < agents.size(); ++i)
    {
        NavMeshAgent* agent = agents[i];
        if (agent->crowdIndex >= 0)
        {
            MoveObject(agent, dt);
            CheckArrival(agent);
        }
    }
}

// The crowd ends its update by pushing overlapping agents apart, each taking half of every overlap.
// That step is redone here from where integration left each agent (its start plus velocity times dt;
// nothing else moves an agent in between on a mesh the crowd was started on), sharing each overlap by
// avoidance priority instead, then the result is walked along the mesh as the crowd does.
void NavCrowd::ResolveOverlaps(float dt)
{
    // Who walks and how much each matters, looked up once: the loops below ask for every neighbour
    // in every iteration.
    walkers.assign(capacity, nullptr);
    priorities.assign(capacity, 0);
    walking.clear();
    for (int i = 0; i < capacity; ++i)
    {
        const dtCrowdAgent* ca = slots[i] ? crowd->getAgent(i) : nullptr;
        if (ca && ca->state == DT_CROWDAGENT_STATE_WALKING)
        {
            walkers[i] = ca;
            priorities[i] = ClampedPriority(slots[i]);
            walking.push_back(i);
        }
    }
    for (const int i : walking)
    {
        const dtCrowdAgent* ca = walkers[i];
        const glm::vec3 velocity = V(ca->vel);
        resolved[i] = before[i] + (glm::length(velocity) > 0.0001f ? velocity * dt : glm::vec3(0.0f));
    }
    for (int iteration = 0; iteration < pushIterations; ++iteration)
    {
        for (const int i : walking)
        {
            const dtCrowdAgent* ca = walkers[i];
            const int priority = priorities[i];
            // Summed in a local: the list's own stores could otherwise be anything the loop reads.
            glm::vec3 sum(0.0f);
            float count = 0.0f;
            for (int n = 0; n < ca->nneis; ++n)
            {
                const int j = ca->neis[n].idx;
                if (j < 0 || j >= capacity || !walkers[j])
                {
                    continue;
                }
                const float share = PushShare(priority, priorities[j]);
                const float reach = ca->params.radius + walkers[j]->params.radius;
                glm::vec3 apart = resolved[i] - resolved[j];
                apart.y = 0.0f;
                const float distance = glm::length(apart);
                if (share <= 0.0f || distance >= reach)
                {
                    continue;
                }
                if (distance < 0.0001f)
                {
                    // On top of each other: split sideways to the desired velocity, opposite ways.
                    const float side = i > j ? -1.0f : 1.0f;
                    sum += side * glm::vec3(ca->dvel[2], 0.0f, -ca->dvel[0]) * 0.01f;
                }
                else
                {
                    sum += apart * ((reach - distance) / distance * share);
                }
                count += 1.0f;
            }
            if (count > 0.0f)
            {
                sum /= count;
            }
            push[i] = sum;
        }
        for (const int i : walking)
        {
            resolved[i] += push[i];
        }
    }
    dtNavMeshQuery* query = NavMesh::Query();
    for (const int i : walking)
    {
        dtCrowdAgent* ca = crowd->getEditableAgent(i);
        ca->corridor.movePosition(&resolved[i].x, query, crowd->getFilter(ca->params.queryFilterType));
        dtVcopy(ca->npos, ca->corridor.getPos());
        if (ca->targetState == DT_CROWDAGENT_TARGET_NONE || ca->targetState == DT_CROWDAGENT_TARGET_VELOCITY)
        {
            ca->corridor.reset(ca->corridor.getFirstPoly(), ca->npos);
        }
    }
}

void NavCrowd::MoveObject(NavMeshAgent* agent, float dt)
{
    const dtCrowdAgent* ca = crowd->getAgent(agent->crowdIndex);
    Transform* t = agent->transform();
    const glm::vec3 standAt = V(ca->npos) + up * agent->baseOffset;
    // Standing agents leave their objects (and everything under them) untouched.
    const bool moves = standAt != agent->placedAt;
    // Where the object faces does not depend on where it stands, so the turn is worked out first
    // and a walking, turning agent's object is set in one go.
    const std::optional<glm::quat> facing = Facing(agent, ca, dt);
    if (moves && facing)
    {
        t->SetPositionAndRotation(standAt, *facing);
    }
    else if (moves)
    {
        t->SetPosition(standAt);
    }
    else if (facing)
    {
        t->SetRotation(*facing);
    }
    if (moves)
    {
        agent->placedAt = t->position();
    }
}
