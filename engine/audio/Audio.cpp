/*
 * Keeps one process-wide audio state and turns game calls into commands for the mixer, which the
 * output drives. Start builds the output first, because the mixer needs its rate, and Stop takes
 * them down in the same order, so the two exist together or not at all. Effects pass the cool-down
 * check in Play before a command is queued, while music is wrapped in a stream whose ownership
 * travels with its command. Bus volumes and the pause flag outlive a stop, and Start hands them to
 * the new pair.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{

struct AudioState
{
    AudioBackend backend = AudioBackend::Off;
    std::unique_ptr<AudioMixer> mixer;
    std::unique_ptr<AudioOutput> output;
    std::array<float, AudioBusCount> busVolume{1.0f, 1.0f};
    const AudioClip* music = nullptr;
    float musicVolume = 1.0f;
    bool paused = false;
    uint32_t run = 0;                 // counts starts: a clip's cool-down from an earlier run no longer holds
    uint32_t pitchSeed = 0x9E3779B9u; // its own generator: sounds never move the game's seeded one
};

AudioState& State()
{
    static AudioState state;
    return state;
}

// A pitch factor in [1 - jitter, 1 + jitter].
float NextPitch(float jitter)
{
    uint32_t& x = State().pitchSeed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The top 24 bits divided by 2^24 fit a float exactly and give a unit in [0, 1). With jitter
    // 0.04 a unit of 0.75 becomes 1 + 0.04 * 0.5 = 1.02.
    const float unit = static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
    return 1.0f + jitter * (2.0f * unit - 1.0f);
}

void Send(const AudioCommand& command)
{
    AudioState& state = State();
    // The mixer owns a music stream only once its command is in the queue, so a refused PlayMusic
    // command frees its stream here.
    if (state.mixer && !state.mixer->Submit(command) && command.kind == AudioCommand::Kind::PlayMusic)
    {
        delete command.music;
    }
}

} // namespace

bool Audio::Start(AudioBackend backend)
{
    Stop();
    AudioState& state = State();
    if (backend == AudioBackend::Off)
    {
        return true;
    }
    if (backend == AudioBackend::Sdl)
    {
        state.output = SdlAudioOutput::Open();
        if (!state.output)
        {
            // With no output set, this falls through to the block below, which then makes the Null
            // output.
            backend = AudioBackend::Null;
        }
    }
    if (!state.output)
    {
        state.output = std::make_unique<NullAudioOutput>(backend == AudioBackend::Measured);
    }
    state.backend = backend;
    // Clips outlive a restart; the new number makes Play reset their cool-down fields on first
    // use.
    ++state.run;
    state.mixer = std::make_unique<AudioMixer>(state.output->Rate());
    state.output->Begin(*state.mixer);
    for (int bus = 0; bus < AudioBusCount; ++bus)
    {
        // A new mixer starts with every bus at full gain, so the remembered volumes are sent
        // again.
        SetBusVolume(static_cast<AudioBus>(bus), state.busVolume[bus]);
    }
    state.output->SetPaused(state.paused);
    return true;
}

void Audio::Stop()
{
    AudioState& state = State();
    // The output goes first: its thread must be done with the mixer before the mixer goes.
    state.output.reset();
    state.mixer.reset();
    state.backend = AudioBackend::Off;
    state.music = nullptr;
}

AudioBackend Audio::Backend()
{
    return State().backend;
}

bool Audio::Play(const AudioClip* clip, const SoundParams& params)
{
    AudioState& state = State();
    // A streamed clip is refused because its sample array is empty; only PlayMusic can play it.
    if (!clip || !state.mixer || state.paused || clip->IsStreamed() ||
        state.busVolume[static_cast<int>(params.bus)] <= 0.0f || params.volume <= 0.0f)
    {
        return false;
    }
    const double now = Time::unscaledTime();
    if (clip->coolDownRun != state.run)
    {
        clip->coolDownRun = state.run;
        clip->lastStart = -1.0e9;
        clip->mergedPlays = 0;
    }
    // (A clock that went back, as after a restart of the game clock, starts the cool-down afresh.)
    if (now >= clip->lastStart && now - clip->lastStart < params.coolDown)
    {
        // A merged play leaves lastStart alone, so a steady burst still sounds once per cool-down.
        // With 0.05 s and a start at 10.00, a play at 10.03 is merged and one at 10.06 starts.
        ++clip->mergedPlays;
        return false;
    }
    clip->lastStart = now;
    AudioCommand command;
    command.kind = AudioCommand::Kind::PlayVoice;
    command.clip = clip;
    command.bus = params.bus;
    command.volume = params.volume;
    command.pitch = NextPitch(params.pitchJitter);
    command.maxInstances = params.maxInstances;
    return state.mixer->Submit(command);
}

void Audio::PlayMusic(const AudioClip* clip, float volume)
{
    AudioState& state = State();
    if (!state.mixer || !clip)
    {
        return;
    }
    auto stream = std::make_unique<MusicStream>(*clip);
    // Checked before any state changes, so a clip that cannot be streamed leaves the current music
    // running.
    if (!stream->IsValid())
    {
        Log::Error("Audio: cannot stream " + clip->name);
        return;
    }
    state.music = clip;
    state.musicVolume = volume;
    AudioCommand command;
    command.kind = AudioCommand::Kind::PlayMusic;
    command.music = stream.release();
    command.volume = volume;
    Send(command);
}

void Audio::StopMusic()
{
    AudioState& state = State();
    state.music = nullptr;
    AudioCommand command;
    command.kind = AudioCommand::Kind::StopMusic;
    Send(command);
}

const AudioClip* Audio::CurrentMusic()
{
    return State().music;
}

void Audio::SetBusVolume(AudioBus bus, float volume)
{
    AudioState& state = State();
    // Stored even while the service is off, so BusVolume answers and the next Start applies it.
    state.busVolume[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
    AudioCommand command;
    command.kind = AudioCommand::Kind::SetBusGain;
    command.bus = bus;
    command.volume = state.busVolume[static_cast<int>(bus)];
    Send(command);
    if (bus == AudioBus::Effects && command.volume <= 0.0f)
    {
        // Switched off: what is sounding stops too, not only what comes next.
        AudioCommand stop;
        stop.kind = AudioCommand::Kind::StopAll;
        stop.bus = AudioBus::Effects;
        Send(stop);
    }
}

float Audio::BusVolume(AudioBus bus)
{
    return State().busVolume[static_cast<int>(bus)];
}

void Audio::SetPaused(bool paused)
{
    AudioState& state = State();
    // Remembered without an output too, since Start passes the flag on to the one it opens.
    state.paused = paused;
    if (state.output)
    {
        state.output->SetPaused(paused);
    }
}

bool Audio::IsPaused()
{
    return State().paused;
}

void Audio::Update(float seconds)
{
    AudioState& state = State();
    if (!state.mixer)
    {
        return;
    }
    // Streams the mixer has let go of are deleted here, on the game thread, to keep that work off
    // the audio thread.
    state.mixer->CollectRetired();
    state.output->Pump(seconds);
}

const AudioMixer* Audio::Mixer()
{
    return State().mixer.get();
}
