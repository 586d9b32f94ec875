// GraphicRaycaster: finds the graphics of its canvas under a screen point (screen canvases and world-space
// ones).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RaycastResult.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <utility>
#include <vector>

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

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

private:
    // What the last raycast of a screen canvas read, so that the same ray is answered again without
    // walking the canvas while none of it changed (the pointer mostly stands still). The walk's
    // findings hold while the canvas's TreeVersion() and ComponentsVersion() do; each graphic's place
    // and rect while its transform's Version() does; the plain fields (targets, layers, the groups'
    // blocking) are compared.
    struct Seen
    {
        const Graphic* graphic = nullptr;
        const RectTransform* rect = nullptr;
        uint64_t version = 0;
        int layer = 0;
        bool target = false;
    };
    struct Memory
    {
        bool valid = false;
        uint64_t treeVersion = 0;       // of the canvas: what its walk found
        uint64_t componentsVersion = 0; // of the canvas: the components on it and above
        const Canvas* canvas = nullptr;
        glm::vec3 rayOrigin{0.0f};
        glm::vec3 rayDirection{0.0f};
        uint32_t layerMask = 0;
        bool ignoreReversedGraphics = false;
        std::vector<Seen> seen;
        std::vector<std::pair<const CanvasGroup*, uint8_t>> groups;
        std::vector<RaycastResult> hits;
    };
    bool Remembers(const Canvas* target, const glm::vec3& origin, const glm::vec3& direction) const;
    // The place of `target` among the drawn canvases (what a hit reports).
    static int CanvasOrder(const Canvas* target);
    mutable Memory memory;
};
