// NavBox: an oriented box in world space, the shape nav mesh surfaces and obstacles hand to the builder.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>

struct NavBox
{
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};

    // The eight corners; bit 0 of the index picks +x, bit 1 +y, bit 2 +z (in the box's own frame).
    std::array<glm::vec3, 8> Corners() const
    {
        std::array<glm::vec3, 8> corners{};
        for (int i = 0; i < 8; ++i)
        {
            const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
            corners[i] = center + rotation * (sign * halfExtents);
        }
        return corners;
    }

    // Same box within a small tolerance (used to notice that the board changed).
    bool SameAs(const NavBox& other) const
    {
        constexpr float tolerance = 1e-5f;
        for (int i = 0; i < 3; ++i)
        {
            if (std::abs(center[i] - other.center[i]) > tolerance ||
                std::abs(halfExtents[i] - other.halfExtents[i]) > tolerance)
            {
                return false;
            }
        }
        return std::abs(glm::dot(rotation, other.rotation)) > 1.0f - tolerance;
    }
};
