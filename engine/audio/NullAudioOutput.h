// NullAudioOutput: no device. Headless runs and tests mix on their own thread by pumping, so what
// the game would have sounded like can be measured frame by frame.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <vector>

class NullAudioOutput : public AudioOutput
{
public:
    static constexpr int DefaultRate = 44100;

    int Rate() const override { return DefaultRate; }
    void Begin(AudioMixer& mixer) override;
    void SetPaused(bool paused) override { isPaused = paused; }
    // Mixes `seconds` of sound into a scratch block and lets it go (the mixer keeps the levels).
    void Pump(float seconds) override;

private:
    AudioMixer* target = nullptr;
    bool isPaused = false;
    double owed = 0.0; // fractions of a frame carried to the next pump
    std::vector<float> block;
};
