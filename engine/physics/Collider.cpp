/*
 * Holds what all collider shapes share: their tie to PhysicsWorld, the lookup of the body they
 * belong to, and geometry queries. A collider is registered from construction to destruction, but
 * joined only while enabled. ClosestPoint and bounds ask the derived class for its WorldShape and
 * then branch on its type, so a new shape type needs a case in both.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>

Collider::Collider()
{
    // The derived part does not exist yet at this point, so its WorldShape cannot be reached from
    // Register.
    PhysicsWorld::Instance().Register(this);
}

Collider::~Collider()
{
    PhysicsWorld::Instance().Unregister(this);
}

void Collider::Read(const FieldReader& in)
{
    in.Get("isTrigger", isTrigger);
    in.Get("center", center);
}

void Collider::OnEnable()
{
    PhysicsWorld::Instance().Join(this);
}

void Collider::OnDisable()
{
    PhysicsWorld::Instance().Leave(this);
}

Rigidbody* Collider::attachedRigidbody() const
{
    if (!gameObject())
    {
        return nullptr;
    }
    // A body can only appear, go or be freed by a change of components on the way up, or by the
    // object moving elsewhere in the tree: both give the transform a new ComponentsVersion.
    const uint64_t version = transform()->ComponentsVersion();
    // The parent search runs only when the version differs from the cached one; a null result is
    // cached as well.
    if (version != bodyVersion)
    {
        body = gameObject()->GetComponentInParent<Rigidbody>();
        bodyVersion = version;
    }
    return body;
}

ColliderShape Collider::BaseShape(ColliderShape::Type type) const
{
    ColliderShape shape;
    shape.type = type;
    shape.center = transform()->TransformPoint(center);
    shape.rotation = transform()->rotation();
    return shape;
}

namespace
{
glm::vec3 AxisVector(int axis)
{
    glm::vec3 v(0.0f);
    v[std::clamp(axis, 0, 2)] = 1.0f;
    return v;
}

// Closest point to `local` on a capsule's core segment, in the shape's own frame.
glm::vec3 OnSegment(const glm::vec3& local, int axis, float halfHeight)
{
    const glm::vec3 a = AxisVector(axis);
    // Projects onto the axis and stops at the segment ends: with half height 0.5, a point 3 up the
    // axis gives 0.5.
    return a * std::clamp(glm::dot(local, a), -halfHeight, halfHeight);
}
} // namespace

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const
{
    const ColliderShape s = WorldShape();
    // Working in the shape's own frame makes the box axis-aligned and puts the centre at the
    // origin.
    const glm::vec3 local = glm::inverse(s.rotation) * (point - s.center);
    glm::vec3 nearest = local;
    switch (s.type)
    {
    case ColliderShape::Type::Sphere:
    {
        const float distance = glm::length(local);
        // Inside points come back unchanged, which also keeps a zero distance out of the division
        // below.
        if (distance <= s.radius)
        {
            return point;
        }
        nearest = local * (s.radius / distance);
        break;
    }
    case ColliderShape::Type::Box:
        nearest = glm::clamp(local, -s.halfExtents, s.halfExtents);
        // Clamping changed nothing, so the point is inside; returning it directly avoids rounding
        // from the trip through local space.
        if (nearest == local)
        {
            return point;
        }
        break;
    case ColliderShape::Type::Capsule:
    {
        const glm::vec3 core = OnSegment(local, s.axis, s.halfHeight);
        const glm::vec3 away = local - core;
        const float distance = glm::length(away);
        if (distance <= s.radius)
        {
            return point;
        }
        // Same as the sphere, but measured from the nearest core point.
        nearest = core + away * (s.radius / distance);
        break;
    }
    }
    return s.center + s.rotation * nearest;
}

Bounds Collider::bounds() const
{
    const ColliderShape s = WorldShape();
    Bounds b;
    b.center = s.center;
    switch (s.type)
    {
    case ColliderShape::Type::Sphere:
        b.extents = glm::vec3(s.radius);
        break;
    case ColliderShape::Type::Box:
    {
        const glm::mat3 r = glm::mat3_cast(s.rotation);
        for (int i = 0; i < 3; ++i)
        {
            // Each world axis adds up the reach of all three turned box axes. A cube of half
            // extent 1 turned 45 degrees about y reaches about 1.41 along x and z.
            b.extents[i] = std::abs(r[0][i]) * s.halfExtents.x + std::abs(r[1][i]) * s.halfExtents.y +
                           std::abs(r[2][i]) * s.halfExtents.z;
        }
        break;
    }
    case ColliderShape::Type::Capsule:
        // The turned core segment gives the reach of the cap centres, and the radius is added on
        // each axis. Upright with half height 0.5 and radius 0.5, that is (0.5, 1, 0.5).
        b.extents = glm::abs(s.rotation * (AxisVector(s.axis) * s.halfHeight)) + glm::vec3(s.radius);
        break;
    }
    return b;
}
