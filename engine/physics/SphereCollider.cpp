/*
 * Reads a radius on top of the shared collider fields and turns it into a world-space ball.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <glm/common.hpp>

REGISTER_COMPONENT(SphereCollider)

void SphereCollider::Read(const FieldReader& in)
{
    Collider::Read(in);
    in.Get("radius", radius);
}

ColliderShape SphereCollider::WorldShape() const
{
    ColliderShape shape = BaseShape(ColliderShape::Type::Sphere);
    const glm::vec3 scale = glm::abs(transform()->lossyScale());
    // A ball can't stretch, so the largest axis wins: radius 0.5 under scale (1, -3, 2) gives 1.5.
    shape.radius = std::abs(radius) * glm::max(scale.x, glm::max(scale.y, scale.z));
    return shape;
}

Collider::LocalVolume SphereCollider::Local() const
{
    return {center, glm::vec4(radius, 0.0f, 0.0f, 0.0f)};
}
