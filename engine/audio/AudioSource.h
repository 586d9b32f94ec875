// AudioSource: a sound emitter: plays its clip once on the effects bus, or loops it as the music.
#pragma once

#include "engine/core/Component.h"

#include <string>

class AudioSource : public Component
{
public:
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }

    std::string clip; // asset path, e.g. "Sound/coin"
    bool loop = false;
    float volume = 1.0f;
    bool mute = false;

    // Looping: becomes the music (streamed); otherwise one start through the audio service's
    // cool-down. A muted source or a missing clip plays nothing.
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    bool playing = false;
};
