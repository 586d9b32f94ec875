// The generated sounds as the game loads them: every effect has its file, and every file is
// level-safe (a peak below clipping, no DC offset) and as long as it was made to be.
#include "core/SoundMgr.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

struct SoundCase
{
    const char* name;
    float seconds; // as tools/gen_sounds.py makes it
};

class SoundAssetsTest : public ::testing::TestWithParam<SoundCase>
{
};

// The whole sound as mono floats, streamed or not.
std::vector<float> Decode(const AudioClip& clip)
{
    // A clip that is not streamed already holds its samples. A streamed one has to be played
    // through a MusicStream to get them.
    if (!clip.IsStreamed())
    {
        return clip.samples;
    }
    MusicStream stream(clip);
    // One Next() is taken per frame, so the result covers a single pass of the clip and does not
    // run on past its end.
    std::vector<float> samples(static_cast<size_t>(clip.frameCount));
    for (float& sample : samples)
    {
        sample = stream.Next();
    }
    return samples;
}

TEST_P(SoundAssetsTest, PeaksBelowClippingWithoutDCAtItsIntendedLength)
{
    const SoundCase c = GetParam();
    const AudioClip* clip = AudioClip::Load(std::string(SoundMgr::SoundPath) + c.name);
    // An assertion, not an expectation, because the clip is dereferenced right after.
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_NEAR(clip->Seconds(), c.seconds, 0.01f) << c.name;
    const std::vector<float> samples = Decode(*clip);
    // Guards the division by the sample count and the front() and back() reads below.
    ASSERT_FALSE(samples.empty());
    // Summed as a double so that rounding errors over many float samples do not pass for an
    // offset.
    double sum = 0.0;
    float peak = 0.0f;
    for (float sample : samples)
    {
        sum += sample;
        peak = std::max(peak, std::fabs(sample));
    }
    // A level of -1 dB is 10^(-1/20), about 0.891 of full scale.
    EXPECT_LT(peak, std::pow(10.0f, -1.0f / 20.0f)) << c.name << " peaks within 1 dB of clipping";
    // The lower bound, -12 dB, is about 0.251, which catches a file that is nearly silent.
    EXPECT_GT(peak, std::pow(10.0f, -12.0f / 20.0f)) << c.name << " is loud enough to be heard";
    EXPECT_LT(std::fabs(sum / static_cast<double>(samples.size())), 0.002) << c.name << " has a DC offset";
    // It starts and ends at silence: no click.
    EXPECT_LT(std::fabs(samples.front()), 0.02f) << c.name;
    EXPECT_LT(std::fabs(samples.back()), 0.02f) << c.name;
}

// The clip name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Generated, SoundAssetsTest,
                         ::testing::Values(SoundCase{"coin", 0.25f}, SoundCase{"swing", 0.18f},
                                           SoundCase{"hit", 0.12f}, SoundCase{"hurt", 0.16f},
                                           SoundCase{"portal_rise", 0.7f}, SoundCase{"merge_whoosh", 0.5f},
                                           SoundCase{"merge_pop", 0.15f}, SoundCase{"purchase", 0.35f},
                                           SoundCase{"window_pop", 0.1f}, SoundCase{"fly_reward", 0.6f},
                                           SoundCase{"level_up", 1.6f}, SoundCase{"music_calm", 12.0f}),
                         [](const ::testing::TestParamInfo<SoundCase>& param)
                         { return std::string(param.param.name); });

TEST(SoundMgrTest, EverySoundTypeHasItsOwnFile)
{
    std::vector<std::string> seen;
    for (int i = 0; i < SoundTypeCount; ++i)
    {
        // The cast relies on the sound types being numbered from 0 to SoundTypeCount - 1 without
        // gaps.
        const std::string name = SoundMgr::ClipName(static_cast<SoundType>(i));
        EXPECT_NE(AudioClip::Load(std::string(SoundMgr::SoundPath) + name), nullptr) << name;
        // Looked up before the name is added, otherwise each name would find itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 0) << name << " serves two sounds";
        seen.push_back(name);
    }
}

} // namespace
