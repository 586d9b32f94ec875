// WindowKeys: the keyboard on the windows: Esc presses the top window's close button, Enter and
// Space its main button.
#pragma once

#include "engine/core/Component.h"

#include <string>

class BaseWindow;

// A window says which buttons the keys press in its WindowInfo (closeButton, mainButtons); a window
// that names none (the main window, the loading curtain) ignores the keys, and so do the windows
// under it. A key presses the button as a click would: nothing when it is hidden or not usable.
class WindowKeys : public Component
{
public:
    void Update() override;

    // Esc: false when the top window has no close button to press.
    static bool PressClose();
    // Enter or Space: false when the top window has no main button to press.
    static bool PressMain();

private:
    static bool PressAt(BaseWindow* window, const std::string& path);
};
