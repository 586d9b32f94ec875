// AudioCommand: one request from the game thread to the mixer, copied by value through the queue.
#pragma once

#include "engine/audio/AudioBus.h"

class AudioClip;
class MusicStream;

struct AudioCommand
{
    enum class Kind
    {
        PlayVoice,  // clip on bus at volume and pitch; at most maxInstances of the clip at once
        SetBusGain, // bus to volume
        PlayMusic,  // music (owned by the mixer from now on) at volume
        StopMusic,
        StopAll, // every voice on bus
    };

    Kind kind = Kind::PlayVoice;
    const AudioClip* clip = nullptr;
    MusicStream* music = nullptr;
    AudioBus bus = AudioBus::Effects;
    float volume = 1.0f;
    float pitch = 1.0f;
    int maxInstances = 0; // 0: no limit of its own
};
