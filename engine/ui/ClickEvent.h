// ClickEvent: a button's list of click listeners, unique by receiver and method.
#pragma once

#include "engine/ui/ClickListener.h"

#include <vector>

class ClickEvent
{
public:
    void AddListener(const ClickListener& listener);
    void RemoveListener(const ClickListener& listener);
    void RemoveAllListeners() { listeners.clear(); }
    template <class R, class C> void AddListener(R* receiver, void (C::*method)())
    {
        AddListener(ClickListener::Of(receiver, method));
    }
    template <class R, class C> void RemoveListener(R* receiver, void (C::*method)())
    {
        RemoveListener(ClickListener::Of(receiver, method));
    }

    // Calls the listeners registered when the click happened, in the order they were added; a
    // listener removed by an earlier one during the call is not called.
    void Invoke();
    int listenerCount() const { return static_cast<int>(listeners.size()); }

private:
    std::vector<ClickListener> listeners;
};
