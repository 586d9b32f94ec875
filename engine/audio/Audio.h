// Audio: the sound service: starts an output and a mixer, plays effects with a cool-down and a
// little pitch variation, streams the music, holds the bus volumes and pauses it all.
#pragma once

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioMixer.h"

class AudioClip;

// How one effect plays. A burst within `coolDown` seconds of the last start of the same clip is
// merged into that start, so fifty kills in one frame sound once, not fifty times.
struct SoundParams
{
    float volume = 1.0f;
    float coolDown = 0.05f;
    float pitchJitter = 0.04f; // each start picks a pitch within 1 ± this
    int maxInstances = 3;      // of this clip at once; the oldest gives way
    AudioBus bus = AudioBus::Effects;
};

enum class AudioBackend
{
    Off,      // nothing is mixed at all
    Null,     // voices run their course when pumped, unmixed: headless runs hear nothing anyway
    Measured, // mixed when pumped, heard by nobody: what the game would have sounded like (tests)
    Sdl,      // the sound card; falls back to Null when no device opens
};

class Audio
{
public:
    // Stops whatever ran before. True when the asked back end (or, for Sdl, its fallback) runs.
    static bool Start(AudioBackend backend);
    static void Stop();
    static AudioBackend Backend();

    // Starts the clip unless it is merged into a start within its cool-down, its bus is silent,
    // the service is paused or off. True when a voice was asked for.
    static bool Play(const AudioClip* clip, const SoundParams& params = {});
    // Loops the clip on the music bus (streamed when it is Ogg Vorbis); replaces any music.
    static void PlayMusic(const AudioClip* clip, float volume = 1.0f);
    static void StopMusic();
    static const AudioClip* CurrentMusic();

    static void SetBusVolume(AudioBus bus, float volume);
    static float BusVolume(AudioBus bus);

    // Minimised or paused: the output stops asking for sound; plays meanwhile are dropped.
    static void SetPaused(bool paused);
    static bool IsPaused();

    // Once a frame on the game thread: frees retired music; a headless back end mixes `seconds`.
    static void Update(float seconds);

    // The mixer's figures (nullptr when off).
    static const AudioMixer* Mixer();
};
