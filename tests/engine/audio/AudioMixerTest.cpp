// The audio service on the null output: cool-downs merge bursts, the voice limit holds, bus volumes
// and pausing silence what they should, and the music loops.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicStream.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A clip of `seconds` of a steady level, so a mixed peak tells exactly who sounded.
std::unique_ptr<AudioClip> Steady(const std::string& name, float level, float seconds, int rate = 22050)
{
    // The sample count is cut down to a whole number: 0.05 s at 22050 is 1102.5 and gives 1102
    // samples. The frame count is taken from the samples so that the two agree.
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<size_t>(seconds * rate), level);
    clip->frameCount = static_cast<int64_t>(clip->samples.size());
    return clip;
}

// Audio and Time are static services shared by all tests in the process, so pause, bus volumes and
// clock are put back both before and after each test. The Measured backend mixes real samples,
// which the peak checks depend on; the Null backend would leave the peaks at zero.
class AudioMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Time::Reset();
        Audio::SetPaused(false);
        Audio::SetBusVolume(AudioBus::Music, 1.0f);
        Audio::SetBusVolume(AudioBus::Effects, 1.0f);
        ASSERT_TRUE(Audio::Start(AudioBackend::Measured));
    }
    void TearDown() override
    {
        Audio::Stop();
        Audio::SetPaused(false);
        Audio::SetBusVolume(AudioBus::Music, 1.0f);
        Audio::SetBusVolume(AudioBus::Effects, 1.0f);
        Time::Reset();
    }

    // One game frame: the clock moves, then the frame's sound is mixed.
    static void Frame(float seconds = 1.0f / 60.0f)
    {
        Time::Advance(seconds);
        Audio::Update(seconds);
    }
    static AudioMixer::Stats Stats() { return Audio::Mixer()->GetStats(); }
    // Clears the figures so that a check covers only what follows. The service hands out its mixer
    // as const, hence the cast.
    static void Listen() { const_cast<AudioMixer*>(Audio::Mixer())->ResetStats(); }
    // Reads the mixer's start log as clip names. The log holds at most StartLogSize entries and
    // may still contain starts from before the last Listen, so callers pick out the name they are
    // after.
    static std::vector<std::string> Started()
    {
        const AudioClip* clips[AudioMixer::StartLogSize];
        const int count = Audio::Mixer()->StartedClips(clips, AudioMixer::StartLogSize);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            names.push_back(clips[i]->name);
        }
        return names;
    }
};

// "one a frame, cool-down" -> "one_a_frame_cool_down": a readable test name.
std::string CaseName(std::string text)
{
    for (char& ch : text)
    {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return text;
}

// A run of plays of one clip and how many of them should become voices; the rest must be counted
// as merged.
struct BurstCase
{
    const char* what;
    int plays;
    float spacing; // seconds of game clock between plays (0: all in one frame)
    float coolDown;
    int expectedStarts;
};

class CoolDownTest : public AudioMixerTest, public ::testing::WithParamInterface<BurstCase>
{
};

TEST_P(CoolDownTest, PlaysWithinTheCoolDownMergeIntoOneStart)
{
    const BurstCase c = GetParam();
    auto coin = Steady("coin", 0.25f, 0.05f);
    SoundParams params;
    params.coolDown = c.coolDown;
    // Zero lifts the clip's own voice limit, which leaves the cool-down as the one thing that can
    // hold a play back.
    params.maxInstances = 0;
    Frame();
    Listen();
    for (int i = 0; i < c.plays; ++i)
    {
        Audio::Play(coin.get(), params);
        if (c.spacing > 0.0f)
        {
            Frame(c.spacing);
        }
    }
    // Plays take effect when the mixer next runs, so a last frame is needed before the counters
    // are read, above all in the cases without spacing.
    Frame();
    EXPECT_EQ(Stats().voicesStarted, c.expectedStarts) << c.what;
    // No play may get lost: each is either a start or a merge, so fifty plays with one start leave
    // 49 merged.
    EXPECT_EQ(coin->mergedPlays, c.plays - c.expectedStarts) << c.what;
}

// In the second case plays come at frames 0 to 11 and the cool-down is a hair under five frames,
// so starts fall on frames 0, 5 and 10. The 1e-4 taken off keeps rounding in the summed clock from
// pushing a start to the sixth frame. In the third case 0.1 s between plays exceeds the 0.05 s
// cool-down, so all five start.
INSTANTIATE_TEST_SUITE_P(Bursts, CoolDownTest,
                         ::testing::Values(BurstCase{"fifty in one frame", 50, 0.0f, 0.05f, 1},
                                           BurstCase{"one a frame, cool-down of five frames", 12,
                                                     1.0f / 60.0f, 5.0f / 60.0f - 1e-4f, 3},
                                           BurstCase{"spaced wider than the cool-down", 5, 0.1f, 0.05f, 5},
                                           BurstCase{"no cool-down, one frame", 4, 0.0f, 0.0f, 4}),
                         [](const ::testing::TestParamInfo<BurstCase>& param)
                         { return CaseName(param.param.what); });

TEST_F(AudioMixerTest, AClockThatWentBackStartsTheCoolDownAfresh)
{
    auto coin = Steady("coin", 0.25f, 0.05f);
    // The first play happens at five seconds. After the reset and one frame the clock reads about
    // 0.017 s, so the time since that play comes out negative, which is less than any cool-down.
    // Without special care the clip would stay silent until the new clock had passed five seconds.
    Frame(5.0f);
    ASSERT_TRUE(Audio::Play(coin.get()));
    Time::Reset(); // a new game clock, as when the game starts over
    Frame();
    EXPECT_TRUE(Audio::Play(coin.get()));
}

TEST_F(AudioMixerTest, ManyClipsAtOnceStayWithinTheVoiceLimitAndEachClipWithinItsOwn)
{
    std::vector<std::unique_ptr<AudioClip>> clips;
    for (int i = 0; i < 40; ++i)
    {
        clips.push_back(Steady("clip" + std::to_string(i), 0.01f, 1.0f));
    }
    SoundParams params;
    params.coolDown = 0.0f;
    params.maxInstances = 0;
    Listen();
    for (auto& clip : clips)
    {
        // Play accepts all forty although fewer can sound: the voice limit is applied in the
        // mixer, not when the play is requested.
        ASSERT_TRUE(Audio::Play(clip.get(), params));
    }
    Frame();
    // A voice that is later stolen still counts as started, so starts minus thefts gives the
    // voices left sounding.
    EXPECT_EQ(Stats().voicesStarted, 40);
    EXPECT_EQ(Stats().peakVoices, AudioMixer::VoiceLimit);
    EXPECT_EQ(Stats().activeVoices, AudioMixer::VoiceLimit);
    EXPECT_EQ(Stats().voicesStolen, 40 - AudioMixer::VoiceLimit);
    // Sounding together, yet the mix never exceeds full scale.
    EXPECT_LE(Stats().busPeak[static_cast<int>(AudioBus::Effects)], AudioMixer::VoiceLimit * 0.01f + 1e-4f);

    // One clip asked for again and again keeps to its own limit and leaves the others sounding.
    auto hit = Steady("hit", 0.01f, 1.0f);
    params.maxInstances = 2;
    for (int i = 0; i < 6; ++i)
    {
        Audio::Play(hit.get(), params);
    }
    Frame();
    int hits = 0;
    for (const std::string& name : Started())
    {
        hits += name == "hit" ? 1 : 0;
    }
    // All six plays start although only two voices of this clip may sound at once, so a play over
    // the clip's limit ends an earlier voice instead of being turned down. The total stays at the
    // voice limit throughout.
    EXPECT_EQ(hits, 6);
    EXPECT_EQ(Stats().activeVoices, AudioMixer::VoiceLimit);
}

TEST_F(AudioMixerTest, AVoiceEndsWithItsClipAndPitchChangesHowLongItLasts)
{
    auto blip = Steady("blip", 0.5f, 0.1f);
    SoundParams params;
    // Without jitter the clip plays at exactly its own pitch, so its end can be placed between the
    // two checks, at 0.05 s and 0.11 s.
    params.pitchJitter = 0.0f;
    ASSERT_TRUE(Audio::Play(blip.get(), params));
    Frame(0.05f);
    EXPECT_EQ(Stats().activeVoices, 1);
    EXPECT_NEAR(Stats().busPeak[static_cast<int>(AudioBus::Effects)], 0.5f, 1e-3f);
    Frame(0.06f);
    EXPECT_EQ(Stats().activeVoices, 0) << "a tenth of a second at its own pitch is over after 0.11 s";

    params.coolDown = 0.0f;
    params.pitchJitter = 0.04f;
    for (int i = 0; i < 20; ++i)
    {
        Frame(0.2f);
        Audio::Play(blip.get(), params);
        // With a jitter of 0.04 the pitch lies between 0.96 and 1.04, so the 0.1 s clip lasts
        // between 0.0962 s and 0.1042 s. The first check comes at 0.0952 s, when it must still
        // sound, and the second at 0.1052 s, when it must be over. Twenty rounds give the random
        // pitch a chance to come near both ends.
        Frame(0.1f / 1.04f - 1e-3f); // shorter than even the highest pitch's playing time
        EXPECT_EQ(Stats().activeVoices, 1) << "start " << i;
        Frame(0.1f / 0.96f - 0.1f / 1.04f + 2e-3f); // longer than the lowest pitch's
        EXPECT_EQ(Stats().activeVoices, 0) << "start " << i;
    }
}

TEST_F(AudioMixerTest, TheEffectsBusAtZeroSilencesEffectsAndLeavesTheMusic)
{
    auto tune = Steady("tune", 0.2f, 2.0f);
    auto coin = Steady("coin", 0.3f, 1.0f);
    Audio::PlayMusic(tune.get());
    ASSERT_TRUE(Audio::Play(coin.get()));
    Frame();
    Audio::SetBusVolume(AudioBus::Effects, 0.0f);
    // A bus glides to its new volume instead of jumping. This frame lets the glide finish before
    // the figures are cleared, otherwise the fading tail would show up in the peak that must be
    // exactly zero.
    Frame(0.1f);
    Listen();
    EXPECT_FALSE(Audio::Play(coin.get())) << "nothing starts on a silent bus";
    Frame(0.1f);
    EXPECT_EQ(Stats().activeVoices, 0) << "what was sounding stops too";
    EXPECT_EQ(Stats().busPeak[static_cast<int>(AudioBus::Effects)], 0.0f);
    EXPECT_NEAR(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.2f, 1e-3f);

    // And the other way round.
    Audio::SetBusVolume(AudioBus::Effects, 1.0f);
    Audio::SetBusVolume(AudioBus::Music, 0.0f);
    // The same wait as above, now for the music to fade out and the effects to come back up before
    // measuring.
    Frame(0.1f);
    Listen();
    Frame(0.2f);
    ASSERT_TRUE(Audio::Play(coin.get()));
    Frame(0.1f);
    EXPECT_EQ(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.0f);
    // The effects need to be within five per cent of their level, 0.285 to 0.315, while the
    // music's peak above must be exactly zero.
    EXPECT_NEAR(Stats().busPeak[static_cast<int>(AudioBus::Effects)], 0.3f, 0.3f * 0.05f);
    EXPECT_TRUE(Stats().musicPlaying) << "switched off, not stopped: it comes back where it is";
}

TEST_F(AudioMixerTest, PausedNothingIsMixedNorStartedUntilItResumes)
{
    auto tune = Steady("tune", 0.2f, 2.0f);
    auto coin = Steady("coin", 0.3f, 1.0f);
    Audio::PlayMusic(tune.get());
    Frame();
    Audio::SetPaused(true);
    // Cleared after pausing, so the music mixed in the frame before does not count.
    Listen();
    EXPECT_FALSE(Audio::Play(coin.get()));
    Frame(0.5f);
    EXPECT_EQ(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.0f);
    EXPECT_EQ(Stats().voicesStarted, 0);
    Audio::SetPaused(false);
    Frame();
    // A single frame after resuming must bring the music back close to its level of 0.2, so a long
    // fade-in would fail here.
    EXPECT_GT(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.19f);
    EXPECT_TRUE(Audio::Play(coin.get()));
}

TEST_F(AudioMixerTest, MusicLoopsWithoutEnd)
{
    // A tenth of a second of tune, played for a second: it wraps ten times and never falls silent.
    auto tune = Steady("tune", 0.2f, 0.1f);
    Audio::PlayMusic(tune.get());
    Frame();
    Listen();
    // Sixty frames of 1/60 s make the full second.
    for (int i = 0; i < 60; ++i)
    {
        Frame();
    }
    EXPECT_NEAR(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.2f, 1e-3f);
    EXPECT_TRUE(Stats().musicPlaying);
    Audio::StopMusic();
    // The stop is carried out by the next mix, so one frame passes before the figures are cleared
    // and the silence is measured.
    Frame();
    Listen();
    Frame();
    EXPECT_FALSE(Stats().musicPlaying);
    EXPECT_EQ(Stats().busPeak[static_cast<int>(AudioBus::Music)], 0.0f);
}

TEST(MusicStreamTest, AnInMemoryClipRepeatsSampleForSample)
{
    AudioClip clip;
    clip.sampleRate = 100;
    for (int i = 0; i < 7; ++i)
    {
        clip.samples.push_back(static_cast<float>(i) / 10.0f);
    }
    clip.frameCount = 7;
    MusicStream stream(clip);
    ASSERT_TRUE(stream.IsValid());
    // 23 samples cover three whole passes and the first two samples of a fourth. Sample 7 must be
    // 0.0 again and sample 22 must be 0.1; one sample dropped or doubled at a seam would shift all
    // that follow.
    for (int i = 0; i < 3 * 7 + 2; ++i)
    {
        EXPECT_FLOAT_EQ(stream.Next(), static_cast<float>(i % 7) / 10.0f) << i;
    }
}

TEST_F(AudioMixerTest, WithNoOutputStartedNothingPlaysAndNothingBreaks)
{
    // Ends the output that SetUp started. TearDown calls Stop once more, so stopping twice has to
    // be harmless too.
    Audio::Stop();
    auto coin = Steady("coin", 0.3f, 1.0f);
    EXPECT_FALSE(Audio::Play(coin.get()));
    Audio::PlayMusic(coin.get());
    Audio::Update(0.1f);
    EXPECT_EQ(Audio::Mixer(), nullptr);
    EXPECT_EQ(Audio::Backend(), AudioBackend::Off);
}

// Two mixers fed the same commands: one mixes every pump, the other only moves on. Everything but
// the samples and their peaks agrees after every pump, and once the second mixes again its samples
// are the first's, bit for bit: its voices and bus glides are exactly where mixing would have left
// them.
TEST(AudioMixerAdvanceTest, AMixerThatOnlyMovesOnKeepsEveryVoiceWhereMixingWouldHaveLeftIt)
{
    constexpr int Rate = 44100;
    AudioMixer mixed(Rate);
    AudioMixer moved(Rate);
    auto shortClip = Steady("short", 0.2f, 0.013f); // ends part way through a pump
    auto mediumClip = Steady("medium", 0.1f, 0.2f);
    auto longClip = Steady("long", 0.05f, 3.0f);
    auto musicClip = Steady("music", 0.3f, 0.5f);
    // Leaves the command's kind at its default, which is the one that starts a voice. A limit of
    // zero means the clip has none of its own.
    const auto voice = [](const AudioClip* clip, float pitch, int maxInstances = 0)
    {
        AudioCommand command;
        command.clip = clip;
        command.pitch = pitch;
        command.volume = 0.7f;
        command.maxInstances = maxInstances;
        return command;
    };
    const auto busGain = [](AudioBus bus, float volume)
    {
        AudioCommand command;
        command.kind = AudioCommand::Kind::SetBusGain;
        command.bus = bus;
        command.volume = volume;
        return command;
    };
    AudioCommand stopEffects;
    stopEffects.kind = AudioCommand::Kind::StopAll;
    AudioCommand stopMusic;
    stopMusic.kind = AudioCommand::Kind::StopMusic;
    // Commands handed to both mixers, then the number of sample frames to run before comparing. At
    // 44100 a game frame is 735 of them; the odd lengths such as 1, 257 and 300 stop at places
    // that do not line up with a game frame.
    struct Step
    {
        const char* what;
        std::vector<AudioCommand> commands;
        bool music;
        int frames;
    };
    // Two more than the limit, so voices must be stolen even if nothing else were sounding. The
    // pitches climb from 0.9 in steps of 0.02, which keeps the voices at different positions in
    // their clips, and a theft of the wrong one would show later.
    std::vector<AudioCommand> crowd;
    for (int i = 0; i < AudioMixer::VoiceLimit + 2; ++i)
    {
        crowd.push_back(
            voice(i % 2 ? mediumClip.get() : longClip.get(), 0.9f + 0.02f * static_cast<float>(i)));
    }
    const std::vector<Step> steps = {
        {"three clips at three pitches",
         {voice(shortClip.get(), 1.03f), voice(longClip.get(), 0.97f), voice(mediumClip.get(), 1.0f, 2)},
         true,
         735},
        {"a clip over its own limit",
         {voice(mediumClip.get(), 1.01f, 2), voice(mediumClip.get(), 0.99f, 2)},
         false,
         300},
        {"more voices than the limit", crowd, false, 1},
        {"the effects glide down", {busGain(AudioBus::Effects, 0.4f)}, false, 257},
        {"the music stops", {stopMusic}, false, 735},
        {"every effect stops, one starts", {stopEffects, voice(shortClip.get(), 0.95f)}, false, 4000},
        {"the effects glide up under a fresh voice",
         {busGain(AudioBus::Effects, 1.0f), voice(longClip.get(), 1.5f), voice(mediumClip.get(), 1.2f)},
         false,
         735},
        {"the medium voice runs out", {}, false, 735 * 12},
        {"the effects glide down under the long voice", {busGain(AudioBus::Effects, 0.6f)}, false, 300},
    };
    std::vector<float> scratch(8192);
    for (const Step& step : steps)
    {
        for (const AudioCommand& command : step.commands)
        {
            ASSERT_TRUE(mixed.Submit(command));
            ASSERT_TRUE(moved.Submit(command));
        }
        if (step.music)
        {
            AudioCommand play;
            play.kind = AudioCommand::Kind::PlayMusic;
            play.volume = 0.5f;
            // A stream keeps its own reading position, so each mixer needs one of its own; sharing
            // one would make each skip the samples the other had taken.
            play.music = new MusicStream(*musicClip);
            ASSERT_TRUE(mixed.Submit(play));
            play.music = new MusicStream(*musicClip);
            ASSERT_TRUE(moved.Submit(play));
        }
        // Mixes in runs no longer than the scratch buffer. The longest step, 735 * 12 = 8820
        // frames, takes two runs of 8192 and 628, while the other mixer moves on in a single call.
        for (int done = 0; done < step.frames; done += static_cast<int>(scratch.size()))
        {
            mixed.Mix(scratch.data(), std::min(step.frames - done, static_cast<int>(scratch.size())), 1);
        }
        moved.Advance(step.frames);
        mixed.CollectRetired();
        moved.CollectRetired();
        const AudioMixer::Stats a = mixed.GetStats();
        const AudioMixer::Stats b = moved.GetStats();
        EXPECT_EQ(a.activeVoices, b.activeVoices) << step.what;
        EXPECT_EQ(a.peakVoices, b.peakVoices) << step.what;
        EXPECT_EQ(a.voicesStarted, b.voicesStarted) << step.what;
        EXPECT_EQ(a.voicesStolen, b.voicesStolen) << step.what;
        EXPECT_EQ(a.musicPlaying, b.musicPlaying) << step.what;
        EXPECT_EQ(b.outputPeak, 0.0f) << step.what << ": nothing was mixed";
        EXPECT_GT(a.outputPeak, 0.0f) << step.what;
    }
    // By now the medium clip, 0.2 s at pitch 1.2, has ended after about 0.167 s, and the short one
    // long before. The long clip, 3 s at pitch 1.5, lasts 2 s and is still going. A sounding voice
    // is needed here, or the sample comparison below would compare silence.
    EXPECT_EQ(mixed.GetStats().activeVoices, 1) << "the long voice still sounds";
    const AudioClip* startedA[AudioMixer::StartLogSize];
    const AudioClip* startedB[AudioMixer::StartLogSize];
    const int countA = mixed.StartedClips(startedA, AudioMixer::StartLogSize);
    ASSERT_EQ(moved.StartedClips(startedB, AudioMixer::StartLogSize), countA);
    // The clips must have started in the same order too, not just in the same number.
    EXPECT_TRUE(std::equal(startedA, startedA + countA, startedB));

    // 1000 frames of two channels need 2000 floats.
    std::vector<float> fromMixed(2000);
    std::vector<float> fromMoved(2000);
    mixed.Mix(fromMixed.data(), 1000, 2);
    moved.Mix(fromMoved.data(), 1000, 2);
    // Two silent buffers would be equal as well, so first make sure there is something to compare.
    EXPECT_GT(*std::max_element(fromMixed.begin(), fromMixed.end()), 0.0f);
    EXPECT_EQ(fromMixed, fromMoved);
}

TEST_F(AudioMixerTest, TheNullOutputRunsVoicesToTheirEndWithoutMixingThem)
{
    // Replaces the Measured output that SetUp started, so the same helpers now read a mixer that
    // only moves its voices on.
    Audio::Start(AudioBackend::Null);
    auto coin = Steady("coin", 0.5f, 0.1f);
    SoundParams steady;
    // With the pitch fixed, the 0.1 s clip must end between the checks at 0.05 s and 0.11 s.
    steady.pitchJitter = 0.0f;
    ASSERT_TRUE(Audio::Play(coin.get(), steady));
    Frame(0.05f);
    EXPECT_EQ(Stats().activeVoices, 1);
    EXPECT_EQ(Stats().voicesStarted, 1);
    EXPECT_EQ(Stats().busPeak[static_cast<int>(AudioBus::Effects)], 0.0f) << "nothing is mixed";
    Frame(0.06f);
    EXPECT_EQ(Stats().activeVoices, 0) << "the voice ended with its clip";
}

} // namespace

// A voice moved on in long pumps ends after the very sample a mixed one does, wherever in a pump
// its end falls: short clips at several pitches, pumped in runs of several lengths.
TEST(AudioMixerAdvanceTest, AVoiceMovedOnInLongPumpsEndsOnTheSampleMixingEndsIt)
{
    constexpr int Rate = 22050;
    std::vector<float> scratch(4);
    for (const float pitch : {1.0f, 0.37f, 2.5f})
    {
        // Up to forty samples, at pitches that do and do not step through them evenly. The longest
        // case, 40 samples at pitch 0.37, lasts about 108 frames and so ends well inside the 192
        // frames compared.
        for (int samples = 1; samples <= 40; ++samples)
        {
            // Declared before the mixers because the play command holds only its address, so the
            // clip has to outlive them.
            AudioClip clip;
            clip.name = "tick";
            clip.sampleRate = Rate;
            clip.samples.assign(static_cast<size_t>(samples), 0.5f);
            clip.frameCount = samples;
            AudioCommand play;
            play.clip = &clip;
            play.pitch = pitch;
            play.volume = 1.0f;
            // The frames after which the mixed voice still sounds, one frame at a time.
            AudioMixer mixed(Rate);
            ASSERT_TRUE(mixed.Submit(play));
            std::vector<bool> sounding;
            // Builds the reference: entry n tells whether the voice still sounds after n + 1
            // frames. 200 entries are enough for the last pump, which ends at frame 192 at the
            // latest.
            for (int frame = 0; frame < 200; ++frame)
            {
                mixed.Mix(scratch.data(), 1, 1);
                sounding.push_back(mixed.GetStats().activeVoices > 0);
            }
            // Runs of 9 end at other frames than the runs of 8, 16 and 64, so the voice's end
            // falls at different places within a pump.
            for (const int pump : {8, 9, 16, 64})
            {
                AudioMixer moved(Rate);
                ASSERT_TRUE(moved.Submit(play));
                for (int done = pump; done <= 192; done += pump)
                {
                    moved.Advance(pump);
                    // After `done` frames the matching entry is done - 1: the first pump of 8 is
                    // compared with entry 7.
                    ASSERT_EQ(moved.GetStats().activeVoices > 0, sounding[static_cast<size_t>(done - 1)])
                        << samples << " samples at pitch " << pitch << ", pumps of " << pump << ", after "
                        << done << " frames";
                }
            }
        }
    }
}
