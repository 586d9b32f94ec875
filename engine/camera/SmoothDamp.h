// SmoothDamp: critically damped approach of a value to a moving target, for cameras and followers.
#pragma once

#include "engine/core/Time.h"

#include <glm/vec3.hpp>

#include <limits>

// Moves `current` towards `target` as a critically damped spring that reaches it in about
// `smoothTime` seconds, never faster than `maxSpeed` and never past the target. `velocity` carries
// the spring's state between calls: keep one per follower, start it at zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity(),
                 float deltaTime = Time::deltaTime());
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed = std::numeric_limits<float>::infinity(),
                     float deltaTime = Time::deltaTime());
