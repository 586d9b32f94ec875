// PointerEventData: what the event system knows of the pointer when it calls a handler.
#pragma once

#include "engine/ui/RaycastResult.h"

#include <glm/vec2.hpp>

class GameObject;

struct PointerEventData
{
    int pointerId = -1;            // -1 the mouse, else the finger id
    glm::vec2 position{0.0f};      // pixels, origin bottom left
    glm::vec2 pressPosition{0.0f}; // where the current press began
    glm::vec2 delta{0.0f};
    GameObject* pointerEnter = nullptr;    // the object the pointer is over
    GameObject* pointerPress = nullptr;    // the object that took the press
    GameObject* rawPointerPress = nullptr; // the object hit at the press
    bool eligibleForClick = false;
    bool dragging = false; // moved beyond the drag threshold since the press
    RaycastResult pointerCurrentRaycast;
};
