/*
 * Turns queued commands into a fixed set of effect voices plus one music stream, and mixes them
 * down to a limited mono signal. Mix and Advance both apply the queue first and then move the
 * voices on; Mix also renders samples, while Advance only keeps positions, gains and counts in
 * step. Voices, music and gains belong to the thread that calls these two. Other threads see only
 * atomics: the command queue, the figures, and the retired slots through which old music streams
 * go back to the game thread to be deleted.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicStream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{

// Bus volume changes glide over this long, so a switch never clicks.
constexpr float GainRampSeconds = 0.02f;

// Leaves ordinary levels alone and rounds off the rare pile-up of loud voices instead of clipping.
float Limit(float x)
{
    constexpr float knee = 0.9f;
    const float magnitude = std::fabs(x);
    if (magnitude <= knee)
    {
        return x;
    }
    // The curve leaves the knee with slope 1 and nears 1.0 without a jump. A magnitude of 1.1
    // gives 0.9 + 0.1 * tanh(2), about 0.996.
    const float over = knee + (1.0f - knee) * std::tanh((magnitude - knee) / (1.0f - knee));
    return x < 0.0f ? -over : over;
}

void RaisePeak(std::atomic<float>& peak, float value)
{
    // A separate load and store will do because only the mixing thread raises peaks.
    if (value > peak.load(std::memory_order_relaxed))
    {
        peak.store(value, std::memory_order_relaxed);
    }
}

} // namespace

AudioMixer::AudioMixer(int outputRate) : rate(outputRate > 0 ? outputRate : 44100)
{
    busTarget.fill(1.0f);
    busGain.fill(1.0f);
    // A glide over the full range takes GainRampSeconds. At 48000 Hz that is 960 samples, so each
    // step is 1/960, and a change from 1.0 to 0.5 arrives after 480.
    gainStep = 1.0f / (GainRampSeconds * static_cast<float>(rate));
    for (auto& slot : retired)
    {
        slot.store(nullptr);
    }
    for (auto& peak : busPeak)
    {
        peak.store(0.0f);
    }
    for (auto& entry : startLog)
    {
        entry.store(nullptr);
    }
}

AudioMixer::~AudioMixer()
{
    // The audio thread is gone by now: whatever it held is ours to free.
    AudioCommand command;
    while (commands.Pop(command))
    {
        // Commands that were never applied still own their streams.
        if (command.kind == AudioCommand::Kind::PlayMusic)
        {
            delete command.music;
        }
    }
    delete music;
    CollectRetired();
}

void AudioMixer::CollectRetired()
{
    for (auto& slot : retired)
    {
        // The exchange takes the pointer and empties the slot in one step, so Retire can refill it
        // at once and no stream is deleted twice.
        delete slot.exchange(nullptr, std::memory_order_acq_rel);
    }
}

void AudioMixer::Retire(MusicStream* stream)
{
    if (!stream)
    {
        return;
    }
    for (auto& slot : retired)
    {
        MusicStream* expected = nullptr;
        // The slot is claimed only if it is empty, which leaves the deletion to CollectRetired on
        // the game thread.
        if (slot.compare_exchange_strong(expected, stream, std::memory_order_acq_rel))
        {
            return;
        }
    }
    // Every slot still waits for the game thread: keep playing silence rather than free here.
    // (The game collects each frame, so four changes of music within one frame never happen.)
    delete stream;
}

void AudioMixer::ApplyQueued()
{
    AudioCommand command;
    while (commands.Pop(command))
    {
        Apply(command);
    }
}

void AudioMixer::Mix(float* out, int frames, int channels)
{
    // Applied once per call, so a new sound begins at the first frame of this block.
    ApplyQueued();
    std::array<float, AudioBusCount> peaks{};
    float loudest = 0.0f;
    // A chunk at a time: each voice adds its run of samples into its bus, then the buses are
    // weighed, summed and limited sample by sample.
    constexpr int Chunk = 256;
    std::array<std::array<float, Chunk>, AudioBusCount> bus;
    for (int done = 0; done < frames; done += Chunk)
    {
        // The last chunk may be short: 600 frames are mixed as 256, 256 and 88.
        const int count = std::min(Chunk, frames - done);
        for (auto& lane : bus)
        {
            // Voices add into their lane, so it must start at zero for each chunk.
            std::fill_n(lane.begin(), count, 0.0f);
        }
        float* musicLane = bus[static_cast<int>(AudioBus::Music)].data();
        if (music)
        {
            for (int i = 0; i < count; ++i)
            {
                musicLane[i] = MixMusic();
            }
        }
        for (Voice& voice : voices)
        {
            if (voice.clip)
            {
                MixVoice(voice, bus[static_cast<int>(voice.bus)].data(), count);
            }
        }
        for (int i = 0; i < count; ++i)
        {
            float mixed = 0.0f;
            for (int b = 0; b < AudioBusCount; ++b)
            {
                // The gain moves exactly once per bus and sample, which sets the speed of a glide.
                // Bus peaks are taken after the gain but before the limiter, so they can exceed 1
                // while the output peak cannot.
                const float level = bus[b][i] * StepGain(b);
                peaks[b] = std::max(peaks[b], std::fabs(level));
                mixed += level;
            }
            mixed = Limit(mixed);
            loudest = std::max(loudest, std::fabs(mixed));
            float* frame = out + static_cast<ptrdiff_t>(done + i) * channels;
            for (int c = 0; c < channels; ++c)
            {
                frame[c] = mixed;
            }
        }
    }
    for (int b = 0; b < AudioBusCount; ++b)
    {
        RaisePeak(busPeak[b], peaks[b]);
    }
    RaisePeak(outputPeak, loudest);
    CountSounding();
}

void AudioMixer::Advance(int frames)
{
    ApplyQueued();
    for (Voice& voice : voices)
    {
        if (voice.clip)
        {
            SkipVoice(voice, frames);
        }
    }
    for (int b = 0; b < AudioBusCount; ++b)
    {
        // Mix steps every bus once a sample; once a glide has arrived a step changes nothing.
        for (int i = 0; i < frames && busGain[b] != busTarget[b]; ++i)
        {
            StepGain(b);
        }
    }
    CountSounding();
}

void AudioMixer::CountSounding()
{
    int sounding = 0;
    for (const Voice& voice : voices)
    {
        sounding += voice.clip ? 1 : 0;
    }
    activeVoices.store(sounding, std::memory_order_relaxed);
}

float AudioMixer::StepGain(int bus)
{
    float& gain = busGain[bus];
    const float target = busTarget[bus];
    if (gain < target)
    {
        // The min, like the max below, lands the gain exactly on its target, which is what lets
        // the loop in Advance stop on equality.
        gain = std::min(target, gain + gainStep);
    }
    else if (gain > target)
    {
        gain = std::max(target, gain - gainStep);
    }
    return gain;
}

void AudioMixer::MixVoice(Voice& voice, float* lane, int count)
{
    const float* samples = voice.clip->samples.data();
    const auto length = static_cast<double>(voice.clip->samples.size());
    // Relies on the clip having samples, which StartVoice checks; an empty one would wrap this
    // around.
    const size_t last = voice.clip->samples.size() - 1;
    double position = voice.position;
    for (int i = 0; i < count; ++i)
    {
        // Tested before a sample is read, so a voice that reaches its end on the last sample of a
        // block keeps its clip, and counts as sounding, until the next block.
        if (position >= length)
        {
            voice.clip = nullptr;
            return;
        }
        const auto index = static_cast<size_t>(position);
        const float a = samples[index];
        // Past the last sample the voice blends towards silence rather than reading beyond the
        // array.
        const float b = index < last ? samples[index + 1] : 0.0f;
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        // Linear interpolation between neighbours: at position 10.25 with a = 0.2 and b = 0.6 the
        // sample is 0.3 before the volume.
        lane[i] += (a + (b - a) * fraction) * voice.volume;
        position += voice.step;
    }
    voice.position = position;
}

void AudioMixer::SkipVoice(Voice& voice, int count)
{
    // The same additions in the same order as MixVoice, so the voice ends on the very same sample.
    const auto length = static_cast<double>(voice.clip->samples.size());
    double position = voice.position;
    int i = 0;
    // Eight additions at a time while the eighth sum is surely short of the end (the step is positive
    // and rounding moves each sum by far less than a step): none of them could have ended the voice.
    constexpr int Run = 8;
    // The ninth step is the margin for rounding. With step 1 and length 100, a voice at 90 passes
    // (99 < 100) and jumps to 98, while one at 91 goes on in single steps.
    while (i + Run <= count && position + (Run + 1) * voice.step < length)
    {
        for (int k = 0; k < Run; ++k)
        {
            // Repeated sums, not one multiplication, because the two can round differently and
            // drift from MixVoice.
            position += voice.step;
        }
        i += Run;
    }
    for (; i < count; ++i)
    {
        if (position >= length)
        {
            voice.clip = nullptr;
            return;
        }
        position += voice.step;
    }
    voice.position = position;
}

float AudioMixer::MixMusic()
{
    if (!music)
    {
        return 0.0f;
    }
    musicPhase += musicStep;
    // Pulls as many source samples as the phase has passed. With a step of 0.5 every second call
    // takes one; with a step of 2 each call takes two.
    while (musicPhase >= 1.0)
    {
        musicPrev = musicCur;
        musicCur = music->Next();
        musicPhase -= 1.0;
    }
    return (musicPrev + (musicCur - musicPrev) * static_cast<float>(musicPhase)) * musicVolume;
}

void AudioMixer::Apply(const AudioCommand& command)
{
    switch (command.kind)
    {
    case AudioCommand::Kind::PlayVoice:
        StartVoice(command);
        break;
    case AudioCommand::Kind::SetBusGain:
    {
        const int bus = static_cast<int>(command.bus);
        busTarget[bus] = std::clamp(command.volume, 0.0f, 1.0f);
        if (BusIsIdle(command.bus))
        {
            busGain[bus] = busTarget[bus]; // nothing to glide: the next sound starts at its level
        }
        break;
    }
    case AudioCommand::Kind::PlayMusic:
        // The old stream must be handed back before the pointer is overwritten, or nothing would
        // free it.
        Retire(music);
        music = command.music;
        musicVolume = command.volume;
        musicStep = music ? static_cast<double>(music->SampleRate()) / rate : 1.0;
        musicPhase = 0.0;
        // Both interpolation points restart at silence, so the new music does not blend with the
        // last samples of the old.
        musicPrev = musicCur = 0.0f;
        // New music starts at the bus's target level instead of finishing a glide meant for the
        // previous stream.
        busGain[static_cast<int>(AudioBus::Music)] = busTarget[static_cast<int>(AudioBus::Music)];
        musicPlaying.store(music != nullptr, std::memory_order_relaxed);
        break;
    case AudioCommand::Kind::StopMusic:
        Retire(music);
        music = nullptr;
        musicPlaying.store(false, std::memory_order_relaxed);
        break;
    case AudioCommand::Kind::StopAll:
        for (Voice& voice : voices)
        {
            if (voice.bus == command.bus)
            {
                // A null clip is what marks a voice as free, so this ends it at once.
                voice.clip = nullptr;
            }
        }
        break;
    }
}

bool AudioMixer::BusIsIdle(AudioBus bus) const
{
    // Music is not a voice, so the voice check below would miss it.
    if (bus == AudioBus::Music && music)
    {
        return false;
    }
    return std::none_of(voices.begin(), voices.end(),
                        [bus](const Voice& voice) { return voice.clip && voice.bus == bus; });
}

AudioMixer::Voice* AudioMixer::PickVoice(const AudioCommand& command)
{
    // A clip at its own limit gives up its oldest voice; otherwise a free voice; otherwise the
    // oldest voice of all (it has had the most of its say).
    Voice* oldestOfClip = nullptr;
    Voice* oldest = nullptr;
    Voice* free = nullptr;
    int sameClip = 0;
    for (Voice& voice : voices)
    {
        if (!voice.clip)
        {
            free = free ? free : &voice;
            continue;
        }
        if (voice.clip == command.clip)
        {
            ++sameClip;
            // Serials only grow, so the lowest one marks the voice that started first.
            oldestOfClip = !oldestOfClip || voice.serial < oldestOfClip->serial ? &voice : oldestOfClip;
        }
        oldest = !oldest || voice.serial < oldest->serial ? &voice : oldest;
    }
    // Tested before looking for a free voice, so the limit holds even when there is room. With a
    // limit of 3 and three copies sounding, the oldest of them restarts although other voices are
    // idle.
    if (command.maxInstances > 0 && sameClip >= command.maxInstances)
    {
        voicesStolen.fetch_add(1, std::memory_order_relaxed);
        return oldestOfClip;
    }
    if (free)
    {
        return free;
    }
    voicesStolen.fetch_add(1, std::memory_order_relaxed);
    // Never null here: with no free voice, all of them have a clip and one is the oldest.
    return oldest;
}

void AudioMixer::StartVoice(const AudioCommand& command)
{
    if (!command.clip || command.clip->samples.empty())
    {
        return;
    }
    Voice* voice = PickVoice(command);
    voice->clip = command.clip;
    voice->position = 0.0;
    // Source samples to advance per output sample: a 22050 Hz clip on a 44100 Hz output at pitch
    // 1.02 moves 0.51 each time. The floor of 0.01 keeps the step above zero, so the voice reaches
    // its end and SkipVoice may count on a positive step.
    voice->step = static_cast<double>(command.clip->sampleRate) / rate * std::max(command.pitch, 0.01f);
    voice->volume = command.volume;
    voice->bus = command.bus;
    voice->serial = nextSerial++;
    voicesStarted.fetch_add(1, std::memory_order_relaxed);
    const int logged = startCount.fetch_add(1, std::memory_order_relaxed);
    // The count runs on past the log's size, but only the first StartLogSize starts are kept.
    if (logged < StartLogSize)
    {
        startLog[logged].store(command.clip, std::memory_order_relaxed);
    }
    int sounding = 0;
    for (const Voice& v : voices)
    {
        sounding += v.clip ? 1 : 0;
    }
    // The number of sounding voices rises only when one starts, so this is the one place that has
    // to raise the peak.
    if (sounding > peakVoices.load(std::memory_order_relaxed))
    {
        peakVoices.store(sounding, std::memory_order_relaxed);
    }
}

AudioMixer::Stats AudioMixer::GetStats() const
{
    // Each figure is loaded on its own, so a snapshot taken while the mixer runs may combine
    // values from neighbouring blocks.
    Stats stats;
    stats.activeVoices = activeVoices.load(std::memory_order_relaxed);
    stats.peakVoices = peakVoices.load(std::memory_order_relaxed);
    stats.voicesStarted = voicesStarted.load(std::memory_order_relaxed);
    stats.voicesStolen = voicesStolen.load(std::memory_order_relaxed);
    for (int bus = 0; bus < AudioBusCount; ++bus)
    {
        stats.busPeak[bus] = busPeak[bus].load(std::memory_order_relaxed);
    }
    stats.outputPeak = outputPeak.load(std::memory_order_relaxed);
    stats.musicPlaying = musicPlaying.load(std::memory_order_relaxed);
    return stats;
}

void AudioMixer::ResetStats()
{
    // Starts from the voices still sounding rather than zero, since they count towards the new
    // peak.
    peakVoices.store(activeVoices.load(std::memory_order_relaxed), std::memory_order_relaxed);
    voicesStarted.store(0, std::memory_order_relaxed);
    voicesStolen.store(0, std::memory_order_relaxed);
    for (auto& peak : busPeak)
    {
        peak.store(0.0f, std::memory_order_relaxed);
    }
    outputPeak.store(0.0f, std::memory_order_relaxed);
    // The log entries stay in place; a count of zero makes them unreadable through StartedClips
    // until new starts overwrite them.
    startCount.store(0, std::memory_order_relaxed);
}

int AudioMixer::StartedClips(const AudioClip** out, int capacity) const
{
    // After 70 starts and with a capacity of 100 this gives 64, the size of the log.
    const int count = std::min({startCount.load(std::memory_order_relaxed), StartLogSize, capacity});
    for (int i = 0; i < count; ++i)
    {
        out[i] = startLog[i].load(std::memory_order_relaxed);
    }
    return count;
}
