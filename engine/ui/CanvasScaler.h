// CanvasScaler: keeps a screen canvas a fixed number of interface units wide (750) as the screen changes.
#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

class CanvasScaler : public Component
{
public:
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void Update() override;

    // The interface is this many units wide (match 0) or high (match 1); the other side follows
    // the screen's shape. In between, the two are blended on a logarithmic scale.
    glm::vec2 referenceResolution{750.0f, 1334.0f};
    float matchWidthOrHeight = 0.0f;
    // Pixels per interface unit for text on world-space canvases.
    float dynamicPixelsPerUnit = 2.0f;

    // The canvas size in interface units for a screen of this many pixels.
    glm::vec2 CanvasSize(int screenWidth, int screenHeight) const;
};
