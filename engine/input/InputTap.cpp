/*
 * Holds one replaceable observer for the whole program and lets it veto each event.
 */
#include "engine/input/InputTap.h"

namespace
{
InputTap::Observer& CurrentObserver()
{
    static InputTap::Observer observer;
    return observer;
}
} // namespace

void InputTap::SetObserver(Observer observer)
{
    CurrentObserver() = std::move(observer);
}

void InputTap::ClearObserver()
{
    CurrentObserver() = nullptr;
}

bool InputTap::Pass(const InputEvent& event)
{
    const Observer& observer = CurrentObserver();
    // An empty std::function throws when called, so the test comes first and lets the event pass.
    return !observer || observer(event);
}
