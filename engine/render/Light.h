// Light: the scene's directional light (its object's forward is the light's direction) and the
// ambient colour; the first enabled one lights the scene.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

class Light : public Component
{
public:
    ~Light() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.42f, 0.45f, 0.52f, 1.0f};

    // The direction light travels in (world space).
    glm::vec3 direction() const;

    // The light in use: the first one enabled that is still enabled; nullptr when none.
    static Light* Main();
    // Used when the scene has no light: from the upper left front, slightly warm.
    static glm::vec3 DefaultDirection();
};
