// Physics: world-wide physics settings.
#pragma once

#include <glm/vec3.hpp>

class Physics
{
  public:
    // Pulls particles with a gravity modifier; the game sets it at start.
    static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};
