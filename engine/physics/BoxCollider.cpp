/*
 * Supplies the box form of a collider, scaled for the world or raw in local space.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <glm/common.hpp>

REGISTER_COMPONENT(BoxCollider)

void BoxCollider::Read(const FieldReader& in)
{
    Collider::Read(in);
    in.Get("size", size);
}

ColliderShape BoxCollider::WorldShape() const
{
    ColliderShape shape = BaseShape(ColliderShape::Type::Box);
    // Size 1 at scale -4 gives a half extent of 2, never a negative one.
    shape.halfExtents = glm::abs(size * transform()->lossyScale()) * 0.5f;
    return shape;
}

Collider::LocalVolume BoxCollider::Local() const
{
    return {center, glm::vec4(size, 0.0f)};
}
