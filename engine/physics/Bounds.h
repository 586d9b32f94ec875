// Bounds: an axis-aligned box in world space (a collider's extent, culling, quick overlap checks).
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

struct Bounds
{
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f}; // half the size on each axis

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& point) const
    {
        const glm::vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& other) const
    {
        const glm::vec3 d = glm::abs(other.center - center);
        const glm::vec3 reach = extents + other.extents;
        return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
    }
};
