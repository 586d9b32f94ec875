// AudioOutput: where the mixed sound goes: a sound card through SDL, or nowhere (headless).
#pragma once

class AudioMixer;

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // The rate the mixer must produce.
    virtual int Rate() const = 0;
    // Begins pulling blocks from the mixer (which outlives the output).
    virtual void Begin(AudioMixer& mixer) = 0;
    // Paused: the device asks for nothing; voices and music wait where they are.
    virtual void SetPaused(bool paused) = 0;
    // Headless only: mixes `seconds` of sound now, on the caller's thread. The real device ignores it.
    virtual void Pump(float /*seconds*/) {}
};
