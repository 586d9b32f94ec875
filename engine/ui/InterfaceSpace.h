// InterfaceSpace: where the screen canvases sit in the world and how screen pixels map onto them.
#pragma once

#include "engine/camera/Camera.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

class GameObject;

class InterfaceSpace
{
public:
    // The interface plane: 100 units in front of the interface camera, which sits at the origin
    // looking along +z; x right, y up, the origin at the screen centre. One world unit on it is
    // 100 interface units of the first scaled screen canvas, so the plane is that canvas's size
    // / 100 (with no scaled canvas: 7.5 units wide, the height following the screen's shape).
    static constexpr float UnitsPerWorldUnit = 100.0f;
    static constexpr float PlaneDistance = 100.0f;
    static glm::vec2 PlaneSize();

    // A point on the interface plane <-> screen pixels (origin bottom left).
    static glm::vec2 PlaneToScreen(const glm::vec3& world);
    static glm::vec3 ScreenToPlane(const glm::vec2& pixels);
    // The interface camera's ray through a screen pixel.
    static Ray ScreenRay(const glm::vec2& pixels);

    // The screen pixel at the centre of an object's rect (screen canvases through the interface
    // camera, world-space canvases and plain objects through the main camera); nothing when it
    // has no rect and no camera sees it, or when the point is off the screen.
    static std::optional<glm::vec2> ScreenPointOf(const GameObject* object);
};
