/*
 * Opens a 32-bit float device and lets SDL's callback thread pull blocks from the mixer. Open
 * leaves the device paused and without a mixer; Begin hands one over and unpauses it, and from
 * then on Mix runs outside the caller's thread.
 */
#include "engine/audio/SdlAudioOutput.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <string>

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Info(std::string("Audio: no sound output (") + SDL_GetError() + "), playing silently");
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024; // about 23 ms a block: short enough to feel immediate
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request. SDL converts the sample format itself where
    // needed, which is why the callback can write floats whatever the hardware takes.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0)
    {
        Log::Info(std::string("Audio: no sound output (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->device = device;
    output->rate = have.freq;
    output->channels = have.channels;
    return output;
}

SdlAudioOutput::~SdlAudioOutput()
{
    if (device != 0)
    {
        SDL_CloseAudioDevice(device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Begin(AudioMixer& mixer)
{
    // The callback's user data is fixed at open: hand the mixer over under the device lock.
    SDL_LockAudioDevice(device);
    target = &mixer;
    SDL_UnlockAudioDevice(device);
    started = true;
    SDL_PauseAudioDevice(device, 0);
}

void SdlAudioOutput::SetPaused(bool paused)
{
    if (started)
    {
        SDL_PauseAudioDevice(device, paused ? 1 : 0);
    }
}

void SdlAudioOutput::Callback(void* user, uint8_t* stream, int length)
{
    auto* self = static_cast<SdlAudioOutput*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    // The length is in bytes: with two channels, 8192 bytes are 2048 floats, or 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float)) / self->channels;
    if (!self->target)
    {
        // SDL2 does not clear the stream beforehand, so silence has to be written explicitly.
        SDL_memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    self->target->Mix(out, frames, self->channels);
}
