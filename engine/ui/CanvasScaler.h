// CanvasScaler: sizes a screen canvas in interface units from the screen's pixels by a reference resolution.
#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

class CanvasScaler : public Component
{
public:
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void Update() override;

    enum class ScreenMatchMode
    {
        // The interface is referenceResolution.x units wide (match 0) or .y high (match 1); the
        // other side follows the screen's shape. In between, the two blend on a logarithmic scale.
        MatchWidthOrHeight,
        // The canvas is never smaller than the reference on either side: it is scaled by the
        // smaller of the two ratios, so a layout made for the reference always fits on screen.
        Expand,
    };

    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 referenceResolution{750.0f, 1334.0f};
    float matchWidthOrHeight = 0.0f;
    // Pixels per interface unit for text on world-space canvases.
    float dynamicPixelsPerUnit = 2.0f;

    // The canvas size in interface units for a screen of this many pixels.
    glm::vec2 CanvasSize(int screenWidth, int screenHeight) const;
};
