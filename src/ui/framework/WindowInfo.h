// WindowInfo: the per-template settings of a window: layer, animations, mask, close catcher, group, keys.
#pragma once

#include "ui/framework/OpenAnimType.h"
#include "ui/framework/WindowType.h"

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class WindowInfo : public Component
{
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType openAnimType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    // Seconds of real time each animation lasts (windows open while the game stands still).
    float animTime = 0.3f;
    // A tap outside the window's content closes it.
    bool closeOnEmpty = false;
    // A dimming mask sits directly behind the window while it is open.
    bool mask = false;
    glm::vec3 defaultPos{0.0f};
    glm::vec3 openPos{0.0f};
    // Opening a window of a group other than 0 first closes the open windows of that group; every
    // change of game state closes groups 0 to 4.
    int group = 0;
    // Child paths (from the window's root) of the button Esc presses and of the buttons Enter and
    // Space press (the first one shown and usable); empty when the keys do nothing here.
    std::string closeButton;
    std::vector<std::string> mainButtons;

    bool WantsUpdate() const override { return false; }
    // Enumerations are written by name ("Modal", "ScaleAndAlpha") or by their number.
    void Read(const FieldReader& in) override;
};
