/*
 * Ties an agent component to the NavCrowd singleton, which does the walking. Enabling and
 * disabling add and remove the agent, and the path calls and queries pass straight on with this
 * agent as the key. Only the tunable values are handled here, read from the scene data.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/nav/NavCrowd.h"

REGISTER_COMPONENT(NavMeshAgent)

NavMeshAgent::~NavMeshAgent()
{
    // OnDisable may already have taken the agent out; the flag avoids a second removal.
    if (registered)
    {
        NavCrowd::Instance().Remove(this);
    }
}

void NavMeshAgent::Read(const FieldReader& in)
{
    in.Get("speed", speed);
    in.Get("angularSpeed", angularSpeed);
    in.Get("acceleration", acceleration);
    in.Get("avoidancePriority", avoidancePriority);
    in.Get("stoppingDistance", stoppingDistance);
    in.Get("radius", radius);
    in.Get("height", height);
    in.Get("baseOffset", baseOffset);
    // Handled last, so that the fields above hold their loaded values if SetEnabled leads to
    // OnEnable. Without an "enabled" entry the current state stays.
    bool on = enabled();
    if (in.Get("enabled", on))
    {
        SetEnabled(on);
    }
}

void NavMeshAgent::OnEnable()
{
    NavCrowd::Instance().Add(this);
}

void NavMeshAgent::OnDisable()
{
    NavCrowd::Instance().Remove(this);
}

bool NavMeshAgent::isOnNavMesh() const
{
    return NavCrowd::Instance().IsOnNavMesh(this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& destinationPoint)
{
    return NavCrowd::Instance().SetDestination(this, destinationPoint);
}

void NavMeshAgent::ResetPath()
{
    NavCrowd::Instance().ResetPath(this);
}

bool NavMeshAgent::Warp(const glm::vec3& position)
{
    return NavCrowd::Instance().Warp(this, position);
}

float NavMeshAgent::remainingDistance() const
{
    return NavCrowd::Instance().RemainingDistance(this);
}

glm::vec3 NavMeshAgent::velocity() const
{
    return NavCrowd::Instance().Velocity(this);
}

bool NavMeshAgent::pathPending() const
{
    return NavCrowd::Instance().PathPending(this);
}
