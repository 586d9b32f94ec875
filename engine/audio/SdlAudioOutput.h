// SdlAudioOutput: the sound card through SDL2 audio; the mixer runs in SDL's audio callback thread.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <cstdint>
#include <memory>

class SdlAudioOutput : public AudioOutput
{
public:
    // nullptr (with the logged error) when no device opens, for example on a machine without sound.
    static std::unique_ptr<SdlAudioOutput> Open();
    ~SdlAudioOutput() override;

    int Rate() const override { return rate; }
    void Begin(AudioMixer& mixer) override;
    void SetPaused(bool paused) override;

private:
    SdlAudioOutput() = default;
    static void Callback(void* user, uint8_t* stream, int length);

    uint32_t device = 0;
    int rate = 0;
    int channels = 2;
    AudioMixer* target = nullptr;
    bool started = false;
};
