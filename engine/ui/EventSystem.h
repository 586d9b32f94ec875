// EventSystem: each frame, turns the mouse or first touch into pointer events on the interface object under
// it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

class GraphicRaycaster;

class EventSystem : public Component
{
public:
    ~EventSystem() override;
    void Read(const FieldReader& in) override;
    void OnEnable() override;
    void OnDisable() override;
    // Only the current event system handles the pointer, so that a second one never doubles clicks.
    void Update() override;
    // Before the game's own behaviours, so that they see this frame's clicks and hover.
    int ExecutionOrder() const override { return -900; }

    // The enabled event system (the last one enabled), or nullptr.
    static EventSystem* current();

    // A press that moves further than this (pixels) is a drag and no longer clicks.
    float pixelDragThreshold = 10.0f;

    // Every interface hit under the screen point, front-most first: screen canvases before world-
    // space ones; then higher canvas sorting order, later canvas, later in draw order; world-space
    // hits on other canvases by distance.
    void RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& results) const;
    // Whether the pointer (the first touch, else the mouse) is over an interface graphic, counting
    // only graphics on the layers of the mask.
    bool IsPointerOverGameObject(uint32_t layerMask = 0xFFFFFFFFu) const;
    // The pointer's position now: the first touch, else the mouse.
    static glm::vec2 PointerPosition();

    GameObject* hoveredObject() const { return pointer.pointerEnter; }
    GameObject* pressedObject() const { return pointer.pointerPress; }

    // One frame of pointer handling (Update calls it).
    void Process();

private:
    void HandleEnterExit(GameObject* newEnter);
    void Press(const RaycastResult& hit);
    void Release(const RaycastResult& hit);
    void ForgetDeadObjects();

    PointerEventData pointer;
    std::vector<WeakRef<GameObject>> hovered; // leaf first
    WeakRef<GameObject> enterRef;
    WeakRef<GameObject> pressRef;
    WeakRef<GameObject> rawPressRef;
    bool pressing = false;
    bool wasTouch = false;
    std::vector<RaycastResult> hits;
    // Kept buffers of the const queries, so that a steady frame allocates nothing.
    mutable std::vector<GraphicRaycaster*> raycasters;
    mutable std::vector<RaycastResult> overScratch;
};
