// AudioClip: one sound loaded by path: mono samples in memory, or Ogg Vorbis data to stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AudioClip
{
public:
    // "Sound/coin" reads assets/Sound/coin.wav, else coin.ogg. Cached for the whole run; nullptr
    // (with a logged error naming the file) when missing or unreadable.
    static const AudioClip* Load(std::string_view path);
    static void ClearCache();

    // WAV (PCM 8/16/32-bit or float, any channel count, mixed down to mono) or Ogg Vorbis bytes.
    static bool FromWav(const std::vector<uint8_t>& bytes, AudioClip& out);
    static bool FromVorbis(std::vector<uint8_t> bytes, AudioClip& out);

    bool IsStreamed() const { return !encoded.empty(); }
    float Seconds() const;

    std::string name;
    int sampleRate = 0;
    int64_t frameCount = 0;
    std::vector<float> samples;   // mono, in [-1, 1]; empty for a streamed clip
    std::vector<uint8_t> encoded; // the Ogg Vorbis file a music stream decodes as it plays

    // Cool-down bookkeeping of the game thread (see Audio::Play).
    mutable double lastStart = -1.0e9;
    mutable int mergedPlays = 0;
    mutable uint32_t coolDownRun = 0; // the Audio::Start the two above belong to
};
