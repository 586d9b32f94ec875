/*
 * Loads sounds by path and keeps them in a cache that owns them. Load resolves the path, reads the
 * file and picks a decoder by extension: WAV data is converted to mono floats at once, while Ogg
 * Vorbis data stays encoded and is only opened to learn its rate and length. Exactly one of
 * samples and encoded is filled, and IsStreamed tells the two kinds apart by that.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL.h>
// The decoder itself is built into libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstring>
#include <map>
#include <memory>

namespace
{

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache()
{
    // The transparent comparator lets find take a string_view without building a string, and the
    // unique_ptr keeps each clip at a fixed address.
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    return clips;
}

bool ReadBytes(const std::filesystem::path& file, std::vector<uint8_t>& out)
{
    std::string bytes;
    if (!Resources::ReadFile(file, bytes))
    {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

float AudioClip::Seconds() const
{
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frameCount) / sampleRate) : 0.0f;
}

bool AudioClip::FromWav(const std::vector<uint8_t>& bytes, AudioClip& out)
{
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close rw itself, whether or not the load succeeds.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length))
    {
        return false;
    }
    // Everything becomes mono floats at the file's own rate; the mixer resamples as it plays.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0)
    {
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place and may need more room than the source, so the buffer is len_mult
    // times as long.
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::copy(data, data + length, work.begin());
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
    {
        return false;
    }
    // When the data is already mono float no conversion runs and len_cvt does not apply. 1000
    // bytes of 16-bit stereo are 250 frames and come out as 250 floats.
    const size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    out.samples.resize(converted / sizeof(float));
    std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
    out.sampleRate = spec.freq;
    out.frameCount = static_cast<int64_t>(out.samples.size());
    out.encoded.clear();
    return out.sampleRate > 0;
}

bool AudioClip::FromVorbis(std::vector<uint8_t> bytes, AudioClip& out)
{
    int error = 0;
    stb_vorbis* decoder =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!decoder)
    {
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.frameCount = stb_vorbis_stream_length_in_samples(decoder);
    stb_vorbis_close(decoder);
    out.samples.clear();
    // Moved in only after the decoder is closed, because it reads straight from this memory.
    out.encoded = std::move(bytes);
    return out.sampleRate > 0 && out.frameCount > 0;
}

const AudioClip* AudioClip::Load(std::string_view path)
{
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
    {
        return it->second.get();
    }
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".wav", ".ogg"});
    if (!file)
    {
        Log::Error("AudioClip: no sound at " + std::string(path));
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    auto clip = std::make_unique<AudioClip>();
    const bool vorbis = file->extension() == ".ogg";
    const bool read = ReadBytes(*file, bytes) && (vorbis ? AudioClip::FromVorbis(std::move(bytes), *clip)
                                                         : AudioClip::FromWav(bytes, *clip));
    if (!read)
    {
        Log::Error("AudioClip: " + file->string() + " is not a readable " + (vorbis ? "Ogg Vorbis" : "WAV") +
                   " file");
        return nullptr;
    }
    clip->name = file->stem().string();
    const AudioClip* result = clip.get();
    // The key is the path as asked for, not the resolved file. Failures return before this, so a
    // later Load of the same path tries again and logs again.
    cache.emplace(std::string(path), std::move(clip));
    return result;
}

void AudioClip::ClearCache()
{
    // Destroys every clip, so pointers from Load, including those held by sounding voices or a
    // music stream, must be out of use first.
    Cache().clear();
}
