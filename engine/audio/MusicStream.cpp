/*
 * Produces an endless run of samples through a 1024-float block: Next hands them out one by one,
 * and Refill loads the block again once it is used up, from the Vorbis decoder or from the clip's
 * own samples. The clip is held by reference and the decoder reads its encoded bytes in place, so
 * the clip must outlive the stream.
 */
#include "engine/audio/MusicStream.h"

#include "engine/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

MusicStream::MusicStream(const AudioClip& clip) : source(clip)
{
    rate = clip.sampleRate;
    if (clip.IsStreamed())
    {
        int error = 0;
        decoder = stb_vorbis_open_memory(clip.encoded.data(), static_cast<int>(clip.encoded.size()), &error,
                                         nullptr);
        valid = decoder != nullptr;
    }
    else
    {
        valid = !clip.samples.empty();
    }
}

MusicStream::~MusicStream()
{
    if (decoder)
    {
        stb_vorbis_close(decoder);
    }
}

float MusicStream::Next()
{
    if (!valid)
    {
        return 0.0f;
    }
    if (blockPos >= blockLength)
    {
        Refill();
        if (blockLength == 0)
        {
            return 0.0f;
        }
    }
    return block[blockPos++];
}

void MusicStream::Refill()
{
    blockPos = 0;
    blockLength = 0;
    if (decoder)
    {
        const int capacity = static_cast<int>(block.size());
        blockLength = stb_vorbis_get_samples_float_interleaved(decoder, 1, block.data(), capacity);
        if (blockLength == 0)
        {
            // The end of the loop: start over, so the music never stops on its own.
            stb_vorbis_seek_start(decoder);
            blockLength = stb_vorbis_get_samples_float_interleaved(decoder, 1, block.data(), capacity);
        }
        return;
    }
    const auto& samples = source.samples;
    const long long count = static_cast<long long>(samples.size());
    // Wrapping happens inside the fill: a 1000-sample clip ends the first block with its first 24
    // samples again. An empty clip never gets here, because valid is false.
    for (; blockLength < static_cast<int>(block.size()); ++blockLength)
    {
        if (position >= count)
        {
            position = 0;
        }
        block[blockLength] = samples[position++];
    }
}
