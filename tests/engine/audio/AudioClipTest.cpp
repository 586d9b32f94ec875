// Sound files as the game loads them: WAV in its common sample formats mixed down to mono floats,
// Ogg Vorbis kept for streaming, and clear errors for what cannot be read.
#include "engine/audio/AudioClip.h"
#include "TestNames.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A RIFF WAVE file around `data`: format 1 (PCM) or 3 (float).
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    // WAV numbers are stored low byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00 when four
    // bytes are asked for.
    auto put = [&out](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
        {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    // Copies exactly four characters and leaves out the terminating zero, so the text must have at
    // least four.
    auto tag = [&out](const char* text) { out.insert(out.end(), text, text + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, plus the samples.
    put(static_cast<uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(static_cast<uint32_t>(format), 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame over all channels: 16-bit stereo at 44100 gives
    // 176400 and 4.
    put(static_cast<uint32_t>(rate * channels * bits / 8), 4);
    put(static_cast<uint32_t>(channels * bits / 8), 2);
    put(static_cast<uint32_t>(bits), 2);
    tag("data");
    put(static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Copies the samples in the machine's own byte order, which is the order WAV wants on a
// little-endian host.
std::vector<uint8_t> Int16(const std::vector<int16_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> Float32(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One file and what it must decode to. The expected list holds one value per frame, not per
// channel, so four stereo samples give two entries.
struct WavCase
{
    const char* what;
    std::vector<uint8_t> file;
    int rate;
    std::vector<float> expected;
};

class WavTest : public ::testing::TestWithParam<WavCase>
{
};

TEST_P(WavTest, BecomesMonoFloatsAtItsOwnRate)
{
    const WavCase& c = GetParam();
    AudioClip clip;
    ASSERT_TRUE(AudioClip::FromWav(c.file, clip)) << c.what;
    EXPECT_EQ(clip.sampleRate, c.rate);
    EXPECT_FALSE(clip.IsStreamed());
    ASSERT_EQ(clip.samples.size(), c.expected.size()) << c.what;
    EXPECT_EQ(clip.frameCount, static_cast<int64_t>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
    {
        // The tolerance is one step of an 8-bit sample, which also lets 32767 count as 1.0 whether
        // it is divided by 32767 or by 32768.
        EXPECT_NEAR(clip.samples[i], c.expected[i], 1.0f / 128.0f) << c.what << " sample " << i;
    }
}

// 8-bit samples are centred on 128, so 192 becomes (192 - 128) / 128 = 0.5. The stereo frame
// 16384, 0 averages to 8192, which is 0.25. Test names in googletest may hold only letters, digits
// and underscores, so the descriptions pass through CaseName.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavTest,
    ::testing::Values(
        WavCase{"16-bit mono",
                Wav(1, 1, 22050, 16, Int16({0, 16384, -16384, 32767})),
                22050,
                {0.0f, 0.5f, -0.5f, 1.0f}},
        WavCase{"8-bit unsigned mono", Wav(1, 1, 8000, 8, {128, 192, 64}), 8000, {0.0f, 0.5f, -0.5f}},
        WavCase{"16-bit stereo, averaged",
                Wav(1, 2, 44100, 16, Int16({16384, 0, -16384, -16384})),
                44100,
                {0.25f, -0.5f}},
        WavCase{"float mono", Wav(3, 1, 48000, 32, Float32({0.25f, -0.75f})), 48000, {0.25f, -0.75f}}),
    [](const ::testing::TestParamInfo<WavCase>& caseInfo) { return CaseName(caseInfo.param.what); });

TEST(AudioClipTest, BytesThatAreNoWavOrVorbisAreRefused)
{
    AudioClip clip;
    // The first tag is right and the form type after the size is not, so checking "RIFF" alone
    // would let this through.
    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'n', 'o', 'p', 'e'};
    EXPECT_FALSE(AudioClip::FromWav(junk, clip));
    EXPECT_FALSE(AudioClip::FromVorbis(junk, clip));
}

TEST(AudioClipTest, AMissingSoundIsLoggedAndGivesNothing)
{
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Sound/no_such_sound"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip: no sound at Sound/no_such_sound")) << log.Dump();
}

TEST(AudioClipTest, TheMusicIsKeptEncodedForStreamingAndEffectsAreDecoded)
{
    const AudioClip* music = AudioClip::Load("Sound/music_calm");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_TRUE(music->samples.empty());
    EXPECT_LT(music->encoded.size(), 400u * 1024u) << "a small file";
    const AudioClip* coin = AudioClip::Load("Sound/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->IsStreamed());
    EXPECT_EQ(coin->name, "coin");
    // Compares the pointers, not the contents: a second load must hand back the same clip object.
    EXPECT_EQ(AudioClip::Load("Sound/coin"), coin) << "loaded once";
}

} // namespace
