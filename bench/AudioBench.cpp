// Audio: the game thread's cost of asking for sounds, and the mixer's cost of one frame of sound
// (effects at the voice limit, the streamed music).
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

std::vector<std::unique_ptr<AudioClip>> Clips(int count)
{
    std::vector<std::unique_ptr<AudioClip>> clips;
    for (int i = 0; i < count; ++i)
    {
        auto clip = std::make_unique<AudioClip>();
        clip->name = "clip" + std::to_string(i);
        clip->sampleRate = 22050;
        clip->samples.assign(22050, 0.01f); // a second each: the voices stay busy
        clip->frameCount = 22050;
        clips.push_back(std::move(clip));
    }
    return clips;
}
} // namespace

// Fifty plays of five sounds in one frame (most merged by their cool-downs), then the frame's mix.
static void BM_AudioFrameOfBurstsAtTheVoiceLimit(benchmark::State& state)
{
    Time::Reset();
    Audio::Start(AudioBackend::Measured);
    const auto clips = Clips(AudioMixer::VoiceLimit);
    SoundParams params;
    for (auto _ : state)
    {
        Time::Advance(FrameSeconds);
        for (int i = 0; i < 50; ++i)
        {
            Audio::Play(clips[static_cast<size_t>(i) % clips.size()].get(), params);
        }
        Audio::Update(FrameSeconds);
    }
    Audio::Stop();
}
BENCHMARK(BM_AudioFrameOfBurstsAtTheVoiceLimit);

// One frame of the Ogg Vorbis music loop, decoded and resampled.
static void BM_AudioFrameOfStreamedMusic(benchmark::State& state)
{
    Audio::Start(AudioBackend::Measured);
    Audio::PlayMusic(AudioClip::Load("Sound/music_calm"));
    for (auto _ : state)
    {
        Audio::Update(FrameSeconds);
    }
    Audio::Stop();
}
BENCHMARK(BM_AudioFrameOfStreamedMusic);
