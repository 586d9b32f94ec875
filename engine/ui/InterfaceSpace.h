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
    // The interface plane: 7.5 world units wide, 100 units in front of the interface camera, which
    // sits at the origin looking along +z; x right, y up, the origin at the screen centre.
    static constexpr float PlaneWidth = 7.5f;
    static constexpr float PlaneDistance = 100.0f;
    static float PlaneHeight(); // follows the screen's shape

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
