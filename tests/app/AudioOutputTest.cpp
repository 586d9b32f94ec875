// The real executable on SDL's disk audio driver: the sound card path (the mixer in SDL's audio
// thread) writes the game's music to a file, and the file holds sound below clipping.
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The disk driver's file: interleaved 32-bit floats, as the output asked for.
std::vector<float> ReadFloats(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample)))
    {
        samples.push_back(sample);
    }
    return samples;
}

} // namespace

TEST(AudioOutput, TheGameSoundsThroughSdlsDiskDriver)
{
    const auto dir = FreshTempDir("test-audio");
    const auto out = dir / "out.raw";
    // No delay: the driver asks for blocks as fast as they come, so even a short run writes many.
    const std::string env =
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" + out.string() + " ";
    const int code =
        RunCommand(env + RIFTGUARD_EXE + std::string(" --headless --audio sdl --frames 120 --data ") +
                   dir.string() + " > " + (dir / "log.txt").string() + " 2>&1");
    ASSERT_EQ(code, 0);
    const std::vector<float> samples = ReadFloats(out);
    ASSERT_GT(samples.size(), 4096u) << "the audio thread wrote blocks while the game ran";
    float peak = 0.0f;
    for (float sample : samples)
    {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.02f) << "the music is heard";
    EXPECT_LE(peak, 1.0f);

    // With the sound off nothing opens the device.
    std::filesystem::remove(out);
    ASSERT_EQ(RunCommand(env + RIFTGUARD_EXE + std::string(" --headless --audio off --frames 30 --data ") +
                         dir.string() + " > /dev/null 2>&1"),
              0);
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove_all(dir);
}
