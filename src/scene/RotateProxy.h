// RotateProxy: spins its object steadily about its local axes (decorations).
#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

class RotateProxy : public Component
{
public:
    // Field "speed": degrees per second about x, y and z.
    void Read(const FieldReader& in) override;
    void Start() override;
    void Update() override;

    glm::vec3 speed{0.0f};

private:
    glm::vec3 angles{0.0f}; // kept here so that angles past 360 keep growing smoothly
};
