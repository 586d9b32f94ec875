/*
 * Reports a change of the suspended state as a focus change, and a repeated value not at all.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/Application.h"

void Platform::SetSuspended(bool value)
{
    if (value == suspended)
    {
        return;
    }
    suspended = value;
    Application::NotifyFocus(!value);
}
