// AudioMixer: the voices, the music stream and the bus volumes, mixed a block at a time on the
// audio thread. The game talks to it only through its command queue; it never blocks and, once
// started, never allocates.
#pragma once

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioCommandQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class AudioClip;
class MusicStream;

class AudioMixer
{
public:
    static constexpr int VoiceLimit = 12;
    static constexpr int StartLogSize = 64;

    explicit AudioMixer(int outputRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Game thread: false when the queue is full and the command was dropped.
    bool Submit(const AudioCommand& command) { return commands.Push(command); }
    // Game thread: frees the music streams the mixer has let go of.
    void CollectRetired();

    // Audio thread: applies the queued commands, then writes `frames` frames of `channels`
    // interleaved floats (the same mono mix on every channel).
    void Mix(float* out, int frames, int channels);
    // Audio thread: what Mix does for `frames` frames but the samples: the queued commands apply,
    // voices move on and end, bus volumes glide, the figures follow, the peaks stay as they were.
    // (The music's place in its loop is only ever heard, so it is not decoded on.)
    void Advance(int frames);

    int OutputRate() const { return rate; }

    // What the mixer did, for tests and diagnostics (readable from any thread).
    struct Stats
    {
        int activeVoices = 0;
        int peakVoices = 0;                         // most effect voices sounding at once since ResetStats
        int64_t voicesStarted = 0;                  // effect voices started since ResetStats
        int64_t voicesStolen = 0;                   // started voices that cut an older one short
        std::array<float, AudioBusCount> busPeak{}; // loudest sample of each bus since ResetStats (mixed)
        float outputPeak = 0.0f;                    // loudest sample of the mix as it goes out (mixed)
        bool musicPlaying = false;
    };
    Stats GetStats() const;
    void ResetStats();
    // The clips of the effect voices started since ResetStats, oldest first (at most StartLogSize).
    int StartedClips(const AudioClip** out, int capacity) const;

private:
    struct Voice
    {
        const AudioClip* clip = nullptr;
        double position = 0.0;
        double step = 1.0;
        float volume = 1.0f;
        AudioBus bus = AudioBus::Effects;
        uint64_t serial = 0;
    };

    void ApplyQueued();
    void Apply(const AudioCommand& command);
    void StartVoice(const AudioCommand& command);
    Voice* PickVoice(const AudioCommand& command);
    // Adds the voice's next `count` samples into `lane`; a voice that runs out ends.
    void MixVoice(Voice& voice, float* lane, int count);
    // Moves the voice on by `count` samples exactly as MixVoice would, adding nothing anywhere.
    static void SkipVoice(Voice& voice, int count);
    void CountSounding();
    float MixMusic();
    void Retire(MusicStream* stream);
    float StepGain(int bus);
    bool BusIsIdle(AudioBus bus) const;

    const int rate;
    AudioCommandQueue commands;
    std::array<Voice, VoiceLimit> voices{};
    uint64_t nextSerial = 1;

    MusicStream* music = nullptr;
    float musicVolume = 1.0f;
    double musicStep = 1.0;
    double musicPhase = 0.0;
    float musicPrev = 0.0f;
    float musicCur = 0.0f;
    std::array<std::atomic<MusicStream*>, 4> retired{};

    std::array<float, AudioBusCount> busTarget{};
    std::array<float, AudioBusCount> busGain{};
    float gainStep = 0.0f;

    std::atomic<int> activeVoices{0};
    std::atomic<int> peakVoices{0};
    std::atomic<int64_t> voicesStarted{0};
    std::atomic<int64_t> voicesStolen{0};
    std::array<std::atomic<float>, AudioBusCount> busPeak{};
    std::atomic<float> outputPeak{0.0f};
    std::atomic<bool> musicPlaying{false};
    std::array<std::atomic<const AudioClip*>, StartLogSize> startLog{};
    std::atomic<int> startCount{0};
};
