// InputEvent: one thing the host told the game (pointer, wheel, touch, key, focus), as recordings hold it.
#pragma once

#include <glm/vec2.hpp>

enum class InputEventKind
{
    MouseMove,
    MouseButton,
    Scroll,
    TouchDown,
    TouchMove,
    TouchUp,
    Key,
    Focus,
};

struct InputEvent
{
    InputEventKind kind = InputEventKind::MouseMove;
    int index = 0;     // mouse button, finger id or key code
    bool down = false; // button or key pressed, focus gained
    glm::vec2 position{0.0f};
    float amount = 0.0f; // wheel steps
};
