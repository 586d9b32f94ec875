// NavCrowd: the DetourCrowd behind every enabled NavMeshAgent; moves and turns them each frame.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class NavMeshAgent;
class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

// Avoidance priority (0 most important .. 99 least, clamped) works between pairs, in two places.
// Steering: each frame an agent picks one of three avoidance settings of the crowd from the agents
// around it (its crowd neighbours): with a more important one near, it looks further ahead and weighs
// collisions heavily, so it swerves early and wide; with only less important ones near, it does
// not avoid them at all and keeps its course; otherwise (equals, or nobody) it avoids reciprocally, as the
// crowd does by default. Overlaps: what steering leaves is pushed apart by priority, the less important agent
// moving the whole way and equals sharing it, instead of the crowd's half-and-half push.
class NavCrowd
{
public:
    static NavCrowd& Instance();

    // One navigation step (the frame loop's Navigation phase): the mesh rebuilt if the board changed,
    // agents joined, the crowd advanced by Time::deltaTime(), objects moved and turned.
    void Step();

    int AgentsOnMesh() const { return onMesh; }

    // The agents' side; see NavMeshAgent.
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    bool SetDestination(NavMeshAgent* agent, const glm::vec3& target);
    void ResetPath(NavMeshAgent* agent);
    bool Warp(NavMeshAgent* agent, const glm::vec3& position);
    bool IsOnNavMesh(const NavMeshAgent* agent);
    float RemainingDistance(const NavMeshAgent* agent);
    glm::vec3 Velocity(const NavMeshAgent* agent);
    bool PathPending(const NavMeshAgent* agent);

private:
    struct CrowdDeleter
    {
        void operator()(dtCrowd* crowd) const;
    };

    NavCrowd();
    void Sync();
    void Rebuild(int wantedCapacity);
    bool FindSpot(const NavMeshAgent* agent, const glm::vec3& foot, glm::vec3& spot) const;
    bool Place(NavMeshAgent* agent, const glm::vec3& foot, const glm::vec3& keepVelocity);
    void Leave(NavMeshAgent* agent);
    void Request(NavMeshAgent* agent);
    dtCrowdAgentParams Params(const NavMeshAgent* agent, unsigned char avoidance) const;
    unsigned char AvoidanceModeOf(int index) const;
    void PushParams(NavMeshAgent* agent);
    void ResolveOverlaps(float dt);
    void MoveObject(NavMeshAgent* agent, float dt);
    void CheckArrival(NavMeshAgent* agent);
    float PathDistance(const NavMeshAgent* agent) const;
    void Arrive(NavMeshAgent* agent, const glm::vec3& restPoint);

    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    uint64_t meshVersion = 0;
    int capacity = 0;
    int onMesh = 0;
    std::vector<NavMeshAgent*> agents; // enabled, on active objects
    std::vector<NavMeshAgent*> slots;  // by crowd index
    std::vector<glm::vec3> before;     // by crowd index: positions as the crowd update starts
    std::vector<glm::vec3> resolved;
    std::vector<glm::vec3> push;
    std::vector<const dtCrowdAgent*> walkers; // by crowd index: the agent when it walks, else nullptr
    std::vector<int> priorities;              // by crowd index, clamped
    std::vector<int> walking;                 // the crowd indices of the walkers, ascending
};
