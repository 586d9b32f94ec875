// AudioSource: a sound emitter. The desktop build has no audio output yet: it keeps its state only.
#pragma once

#include "engine/core/Component.h"

#include <string>

class AudioSource : public Component
{
public:
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }

    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    bool mute = false;

    void Play() { playing = !clip.empty(); }
    void Stop() { playing = false; }
    bool isPlaying() const { return playing; }

private:
    bool playing = false;
};
