// OpenWindowButton: a button that opens the window of a class by name (the main window's menu buttons).
#pragma once

#include "engine/core/Component.h"

#include <string>

class Button;

// Sits beside a Button; {"type": "OpenWindowButton", "window": "WorldWindow"} in a template.
class OpenWindowButton : public Component
{
public:
    std::string window;

    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    void OnClick();

private:
    Button* button = nullptr;
};
