#include "engine/platform/SdlKeyWatch.h"

#include "engine/input/InputTap.h"

#include <SDL.h>

namespace
{
int OnEvent(void* /*unused*/, SDL_Event* event)
{
    if ((event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && event->key.repeat == 0)
    {
        InputTap::Pass(
            {InputEventKind::Key, static_cast<int>(event->key.keysym.sym), event->type == SDL_KEYDOWN, {}});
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
