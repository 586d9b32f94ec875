// NullAudioOutput: no device. Headless runs and tests pump it on their own thread: it either runs
// the voices on unmixed (what nobody hears need not be made) or mixes, so that what the game would
// have sounded like can be measured frame by frame.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <vector>

class NullAudioOutput : public AudioOutput
{
public:
    static constexpr int DefaultRate = 44100;

    explicit NullAudioOutput(bool mixSamples) : mixes(mixSamples) {}

    int Rate() const override { return DefaultRate; }
    void Begin(AudioMixer& mixer) override;
    void SetPaused(bool paused) override { isPaused = paused; }
    // Mixes `seconds` of sound into a scratch block and lets it go (the mixer keeps the levels), or
    // only moves the mixer on by as much.
    void Pump(float seconds) override;
    bool Mixes() const { return mixes; }

private:
    AudioMixer* target = nullptr;
    const bool mixes;
    bool isPaused = false;
    double owed = 0.0; // fractions of a frame carried to the next pump
    std::vector<float> block;
};
