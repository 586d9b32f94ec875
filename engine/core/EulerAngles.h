// EulerAngles: degree angles applied z, then x, then y (the game's convention), and look rotations.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace EulerAngles
{
glm::quat ToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 FromQuat(const glm::quat& rotation);
// Rotation whose forward (+z) points along `forward`, with `up` kept as near as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);
} // namespace EulerAngles
