/*
 * Passes each fresh SDL key press, repeats left out, to a callback while the object lives; the
 * destructor must name the same function and pointer to end the watch.
 */
#include "engine/platform/SdlKeyWatch.h"

#include <SDL.h>

SdlKeyWatch::SdlKeyWatch(std::function<void(int key)> onPress) : press(std::move(onPress))
{
    SDL_AddEventWatch(&SdlKeyWatch::OnEvent, this);
}

SdlKeyWatch::~SdlKeyWatch()
{
    SDL_DelEventWatch(&SdlKeyWatch::OnEvent, this);
}

int SdlKeyWatch::BugReportKey()
{
    return SDLK_F9;
}

int SdlKeyWatch::OnEvent(void* watch, SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0)
    {
        static_cast<SdlKeyWatch*>(watch)->press(static_cast<int>(event->key.keysym.sym));
    }
    return 1;
}
