// Particle: one simulated particle, as the particle system keeps it and the renderer draws it.
#pragma once

#include "engine/core/Color.h"

#include <glm/vec3.hpp>

struct Particle
{
    glm::vec3 position{0.0f}; // world space, or the system's local space when it simulates locally
    glm::vec3 velocity{0.0f};
    float size = 1.0f; // current size (size over life applied)
    float startSize = 1.0f;
    float rotation = 0.0f;               // degrees, about the view axis
    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // current colour (colour over life applied)
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};
