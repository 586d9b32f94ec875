// MusicStream: a looping source of mono samples for the music bus: decodes Ogg Vorbis a block at a
// time as the mixer asks, or loops a clip already in memory.
#pragma once

#include <array>

class AudioClip;
struct stb_vorbis;

class MusicStream
{
public:
    // Opens the decoder here, on the caller's thread; Next() then never allocates.
    explicit MusicStream(const AudioClip& clip);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    bool IsValid() const { return valid; }
    int SampleRate() const { return rate; }
    // The next sample; after the last one the loop starts over.
    float Next();

private:
    void Refill();

    const AudioClip& source;
    stb_vorbis* decoder = nullptr;
    bool valid = false;
    int rate = 0;
    long long position = 0; // in-memory clips
    std::array<float, 1024> block{};
    int blockLength = 0;
    int blockPos = 0;
};
