/*
 * Supplies the capsule form of a collider, accepting its axis as a number or a letter.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"

#include <glm/common.hpp>

#include <algorithm>

REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::Read(const FieldReader& in)
{
    Collider::Read(in);
    in.Get("radius", radius);
    in.Get("height", height);
    if (in.Has("direction") && in.Json()["direction"].is_string())
    {
        in.GetEnum("direction", direction, {"X", "Y", "Z"});
    }
    else
    {
        in.Get("direction", direction);
    }
    direction = std::clamp(direction, 0, 2);
}

ColliderShape CapsuleCollider::WorldShape() const
{
    ColliderShape shape = BaseShape(ColliderShape::Type::Capsule);
    const glm::vec3 scale = glm::abs(transform()->lossyScale());
    // Clamped again because the public field can be changed after Read.
    const int axis = std::clamp(direction, 0, 2);
    shape.axis = axis;
    // The radius follows the larger of the two scales across the axis.
    shape.radius = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Half the core segment, without the caps: height 2 and radius 0.5 leave 0.5. A capsule wider
    // than it is tall ends at 0, a sphere.
    shape.halfHeight = std::max(std::abs(height) * scale[axis] * 0.5f - shape.radius, 0.0f);
    return shape;
}

Collider::LocalVolume CapsuleCollider::Local() const
{
    return {center, glm::vec4(radius, height, static_cast<float>(direction), 0.0f)};
}
