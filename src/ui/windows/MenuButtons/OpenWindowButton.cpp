/*
 * Opens the window named in the component's data when the neighbouring Button is clicked.
 * Listening lasts from OnEnable to OnDisable, and the window is looked up by name at each click.
 */
#include "ui/windows/MenuButtons/OpenWindowButton.h"

#include "ui/framework/WindowMgr.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(OpenWindowButton)

void OpenWindowButton::Read(const FieldReader& in)
{
    in.Get("window", window);
}

void OpenWindowButton::OnEnable()
{
    // Looked up again at each enable; when it is missing, OnDisable finds nullptr and has nothing
    // to remove.
    button = gameObject()->GetComponent<Button>();
    if (!button)
    {
        Log::Error("OpenWindowButton: " + gameObject()->name + " has no Button");
        return;
    }
    button->onClick.AddListener(this, &OpenWindowButton::OnClick);
}

void OpenWindowButton::OnDisable()
{
    if (button)
    {
        button->onClick.RemoveListener(this, &OpenWindowButton::OnClick);
    }
}

void OpenWindowButton::OnClick()
{
    if (!window.empty())
    {
        WindowMgr::Instance().OpenWindow(window);
    }
}
