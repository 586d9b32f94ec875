#include "engine/platform/SdlKeyWatch.h"

#include "engine/input/InputTap.h"

#include <SDL.h>

#include <set>

namespace
{
// Keys held now: a press or release reaches the tap once, however often the host reports it.
std::set<int>& HeldKeys()
{
    static std::set<int> held;
    return held;
}

int OnEvent(void* /*unused*/, SDL_Event* event)
{
    if ((event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && event->key.repeat == 0)
    {
        const int key = static_cast<int>(event->key.keysym.sym);
        const bool down = event->type == SDL_KEYDOWN;
        if (down ? !HeldKeys().insert(key).second : HeldKeys().erase(key) == 0)
        {
            return 1;
        }
        InputTap::Pass({InputEventKind::Key, key, down, {}});
    }
    return 1;
}
} // namespace

SdlKeyWatch::SdlKeyWatch()
{
    SDL_AddEventWatch(&OnEvent, nullptr);
}

SdlKeyWatch::~SdlKeyWatch()
{
    SDL_DelEventWatch(&OnEvent, nullptr);
}

int SdlKeyWatch::BugReportKey()
{
    return SDLK_F9;
}
