// InputTap: the one point every host event passes on its way into the engine, for recording and replay.
#pragma once

#include "engine/input/InputEvent.h"

#include <functional>

class InputTap
{
public:
    // Sees each event before it takes effect; returning false drops it (a replay shuts out live input).
    using Observer = std::function<bool(const InputEvent&)>;

    static void SetObserver(Observer observer);
    static void ClearObserver();
    // Called by Input's injection and the focus notification; true when the event goes ahead.
    static bool Pass(const InputEvent& event);
};
