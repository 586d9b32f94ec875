/*
 * Advances a critically damped spring by one step per call, for a float or a vector. Both versions
 * limit the offset, integrate it with the rational decay, then stop on the target if the step went
 * past it. The caller's velocity is the only state carried over.
 */
#include "engine/camera/SmoothDamp.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// The spring's decay over one step, exp(-omega dt) by its Taylor-fitted rational form, which
// stays stable for long steps.
float Decay(float omegaStep)
{
    const float x = omegaStep;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    if (deltaTime <= 0.0f)
    {
        return current;
    }
    // The floor keeps omega finite: a smoothTime of 0 gives 20000 instead of a division by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the offset is what limits the speed: with maxSpeed 10 and smoothTime 0.5, an offset
    // of 20 counts as 5.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the goal: stop on it instead.
    if ((goal - current > 0.0f) == (output > goal))
    {
        output = goal;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime)
{
    if (deltaTime <= 0.0f)
    {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float distance = glm::length(change);
    if (distance > maxChange)
    {
        // Scaling the whole vector keeps its direction; clamping each axis would bend the path.
        change *= maxChange / distance;
    }
    const glm::vec3 moved = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = moved + (change + temp) * decay;
    // A positive dot product means the result lies beyond the target, seen from the starting
    // point.
    if (glm::dot(target - current, output - target) > 0.0f)
    {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}
