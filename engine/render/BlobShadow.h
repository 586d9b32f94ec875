// BlobShadow: a soft dark disc on the ground under its object, the cheap shadow of board characters.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/ScreenLayerMark.h"

#include <glm/vec3.hpp>

#include <vector>

class BlobShadow : public Component
{
public:
    ~BlobShadow() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    float radius = 0.5f;   // world units at scale 1; grows with the object's horizontal scale
    float opacity = 0.45f; // darkness at the centre
    // From the object's position (its feet, for characters) to the disc's centre, world units. The
    // small lift keeps the disc above the ground it lies on.
    glm::vec3 offset{0.0f, 0.02f, 0.0f};

    // World-space centre and radius of the disc this frame.
    glm::vec3 Centre() const;
    float WorldRadius() const;

    static const std::vector<BlobShadow*>& Enabled();

private:
    friend class DrawList;
    ScreenLayerMark layerMark; // which of the draw list's screen layers it draws in
};
