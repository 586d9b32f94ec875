// NavMeshAgent: walks its object over the nav mesh to a destination, avoiding other agents.
#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

// Moved and turned in the frame loop's Navigation phase, by game time (a time scale of 0 freezes it).
// An enabled agent on an active object is in the crowd; disabling it takes it out where it stands
// (its path is forgotten), enabling puts it back at its object's current position. An agent enabled
// before there is a mesh joins when one is built. Moving the object by hand warps the agent there.
class NavMeshAgent : public Component
{
public:
    ~NavMeshAgent() override;

    bool WantsUpdate() const override { return false; }
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void OnDisable() override;

    // Tunable at any time; a change applies from the next navigation step.
    float speed = 3.5f;          // top speed, units per second
    float angularSpeed = 120.0f; // degrees per second the object turns toward its velocity
    float acceleration = 8.0f;   // units per second squared, speeding up and braking
    int avoidancePriority = 50;  // 0 most important .. 99 least; less important agents give way
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f; // the object stands this far above the mesh

    // True while the agent is in the crowd, standing on the mesh.
    bool isOnNavMesh() const;
    // Walks to the point of the mesh nearest `target` (within 4 units across and 2 up or down).
    // False, with nothing changed, when the agent is not on the mesh or no such point exists.
    bool SetDestination(const glm::vec3& target);
    // Forgets the destination; the agent brakes and stands.
    void ResetPath();
    // Puts the agent (and its object) at the mesh point nearest `position`; the path is forgotten.
    // False, with nothing moved, when the agent is disabled or that point is not near the mesh.
    bool Warp(const glm::vec3& position);

    // Distance left along the path (straight on past the few corners the agent looks ahead to); the
    // straight distance while the path is being planned or after arrival; 0 without a destination.
    float remainingDistance() const;
    glm::vec3 velocity() const;
    // The destination as projected onto the mesh.
    const glm::vec3& destination() const { return goal; }
    bool hasPath() const { return hasGoal && !arrived; }
    bool pathPending() const;

private:
    friend class NavCrowd;

    int crowdIndex = -1;     // slot in the crowd; -1 when off the mesh
    bool registered = false; // enabled and active: the crowd looks after it
    glm::vec3 placedAt{0.0f};
    glm::vec3 goal{0.0f};
    glm::vec3 pathEnd{0.0f}; // where it came to rest: the goal, or the nearest reachable point
    bool hasGoal = false;
    bool arrived = false;
    uint64_t triedMeshVersion = UINT64_MAX; // where and on which mesh it last failed to join
    glm::vec3 triedAt{0.0f};
    // The last destination asked for and the mesh point found for it: asked again every frame, the
    // same point on the same mesh is not looked up again.
    uint64_t askedMeshVersion = UINT64_MAX;
    glm::vec3 askedFor{0.0f};
    uint64_t askedPoly = 0;
    glm::vec3 askedPoint{0.0f};
};
