/*
 * Turns key presses into button presses on the top window. Update picks the action, PressClose and
 * PressMain take the button paths from that window's settings, and PressAt presses a button only
 * if it can be used.
 */
#include "ui/framework/WindowKeys.h"

#include "ui/framework/WindowInfo.h"
#include "ui/framework/WindowMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(WindowKeys)

void WindowKeys::Update()
{
    // Escape wins when it goes down in the same frame as Enter or Space.
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        PressClose();
    }
    else if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space))
    {
        PressMain();
    }
}

bool WindowKeys::PressClose()
{
    BaseWindow* top = WindowMgr::Instance().TopWindow();
    return top && PressAt(top, top->windowInfo().closeButton);
}

bool WindowKeys::PressMain()
{
    BaseWindow* top = WindowMgr::Instance().TopWindow();
    if (!top)
    {
        return false;
    }
    for (const std::string& path : top->windowInfo().mainButtons)
    {
        if (PressAt(top, path))
        {
            // Stops at the first button pressed, so one key never triggers two. If the first path
            // is hidden and the second usable, the second is pressed.
            return true;
        }
    }
    return false;
}

bool WindowKeys::PressAt(BaseWindow* window, const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    Transform* found = window->transform()->Find(path);
    Button* button = found ? found->gameObject()->GetComponent<Button>() : nullptr;
    // Checking the whole hierarchy also rules out a button whose parent is hidden.
    if (!button || !found->gameObject()->activeInHierarchy() || !button->interactable())
    {
        return false;
    }
    button->Press();
    return true;
}
