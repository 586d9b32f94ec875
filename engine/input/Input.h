// Input: this frame's mouse, touches and wheel, fed by the platform, the driver or tests.
#pragma once

#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <vector>

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int fingerId = 0;
    glm::vec2 position{0.0f};      // pixels, origin bottom left
    glm::vec2 deltaPosition{0.0f}; // since last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input
{
public:
    // Mouse buttons: 0 left, 1 right, 2 middle. Down/Up are true for the one frame of the change.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    // Wheel steps this frame (positive away from the user).
    static float mouseScrollDelta();
    // Keys: held, and pressed or released this frame (key repeats are not presses).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Injection, used by the platform loop, the script driver and tests. Events queue up and become
    // this frame's state at BeginFrame (the frame loop's Input phase).
    static void InjectMousePosition(const glm::vec2& pixels);
    static void InjectMouseButton(int button, bool down);
    static void InjectScroll(float steps);
    static void InjectKey(KeyCode key, bool down);
    // A finger down, moving or up; a finger that stays down without moving is Stationary next frame.
    static void InjectTouchDown(int fingerId, const glm::vec2& pixels);
    static void InjectTouchMove(int fingerId, const glm::vec2& pixels);
    static void InjectTouchUp(int fingerId, const glm::vec2& pixels);

    static void BeginFrame();
    static void Reset();
};
