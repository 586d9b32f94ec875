/*
 * Keeps click listeners in the order added, refusing empty and duplicate ones, and calls them so
 * that a listener may change the list during the call.
 */
#include "engine/ui/ClickEvent.h"

#include <algorithm>

void ClickEvent::AddListener(const ClickListener& listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    {
        listeners.push_back(listener);
    }
}

void ClickEvent::RemoveListener(const ClickListener& listener)
{
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
    {
        listeners.erase(found);
    }
}

void ClickEvent::Invoke()
{
    // Walking a copy keeps the loop valid when a listener adds or removes; additions wait for the
    // next Invoke.
    const std::vector<ClickListener> snapshot = listeners;
    for (const ClickListener& listener : snapshot)
    {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        {
            listener();
        }
    }
}
