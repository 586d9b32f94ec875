// RaycastResult: one interface graphic under the pointer, with what decides which is in front.
#pragma once

#include <glm/vec3.hpp>

class GameObject;
class Graphic;
class GraphicRaycaster;

struct RaycastResult
{
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    const GraphicRaycaster* module = nullptr;
    glm::vec3 worldPosition{0.0f};
    float distance = 0.0f;   // along the ray
    bool screenSpace = true; // screen canvases are always in front of world-space ones
    int sortingOrder = 0;    // of the canvas
    int canvasOrder = 0;     // place of the canvas in Canvas::ActiveCanvases()
    int depth = 0;           // place in the canvas's draw order
};
