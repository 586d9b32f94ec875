// GraphicRaycaster: finds the graphics of its canvas under a screen point (screen canvases and world-space
// ones).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RaycastResult.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

class Camera;
class Canvas;

class GraphicRaycaster : public Component
{
public:
    ~GraphicRaycaster() override;
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Only graphics on these layers are hit (bit n for layer n; all by default).
    uint32_t layerMask = 0xFFFFFFFFu;
    // Skip graphics seen from behind.
    bool ignoreReversedGraphics = true;

    Canvas* canvas() const;
    // The camera world-space canvases are hit through: the main camera unless overridden.
    virtual Camera* eventCamera() const;

    // Appends the hits of this canvas under the screen point (pixels, origin bottom left), in no
    // particular order; EventSystem::RaycastAll sorts them.
    void Raycast(const glm::vec2& screenPoint, std::vector<RaycastResult>& results) const;

    // Raycasters that are enabled on active objects.
    static const std::vector<GraphicRaycaster*>& All();
};
