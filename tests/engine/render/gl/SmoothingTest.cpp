// The multisampling choice: the player's setting, the renderer string and what the driver offers.
#include "engine/render/gl/Smoothing.h"

#include <gtest/gtest.h>

#include <string>

// The sample count expected follows from three things at once, so a row can differ from its
// neighbour in just one of them. llvmpipe with 8 samples offered gives 0 under Auto and 4 under
// On.
TEST(Smoothing, AutoTurnsMultisamplingOffOnlyOnSoftwareRasterisersAndASettingOverrides)
{
    using Mode = Smoothing::Mode;
    struct Case
    {
        Mode asked;
        const char* renderer;
        // What the driver offers caps the result, and four caps the offer: 16 gives 4 and 2 gives
        // 2, while 1 gives 0, even when the player asked for On.
        int maxSamples;
        int samples;
    };
    // The Radeon string contains "LLVM" just as llvmpipe's does, so matching on that word alone
    // would switch smoothing off on a GPU.
    const Case cases[] = {
        {Mode::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", 8, 0},
        {Mode::Auto, "softpipe", 4, 0},
        {Mode::Auto, "SWR (LLVM 12.0.0, 256 bits)", 8, 0},
        {Mode::Auto, "Microsoft Basic Render Driver / Software Rasterizer", 4, 0},
        {Mode::Auto, "GDI Generic", 4, 0},
        {Mode::Auto, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", 8, 4},
        {Mode::Auto, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16, 4},
        {Mode::Auto, "NVIDIA GeForce GTX 1060/PCIe/SSE2", 2, 2},
        {Mode::On, "llvmpipe (LLVM 15.0.6, 256 bits)", 8, 4},
        {Mode::On, "some GPU", 1, 0},
        {Mode::Off, "AMD Radeon RX 6600", 8, 0},
        {Mode::Auto, "some GPU", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(Smoothing::Name(c.asked)) + " on " + c.renderer);
        const Smoothing::Choice choice = Smoothing::Choose(c.asked, c.renderer, c.maxSamples);
        EXPECT_EQ(choice.samples, c.samples);
        EXPECT_FALSE(choice.reason.empty());
    }
    // The log line says which rasteriser and why, and how to get smoothing back.
    const std::string why = Smoothing::Choose(Mode::Auto, "llvmpipe (LLVM 15.0.6, 256 bits)", 8).reason;
    EXPECT_NE(why.find("llvmpipe (LLVM 15.0.6, 256 bits) is a software rasteriser"), std::string::npos)
        << why;
    EXPECT_NE(why.find("\"on\""), std::string::npos) << why;
}

TEST(Smoothing, ParsesTheThreeSettingNamesAndNothingElse)
{
    for (Smoothing::Mode mode : {Smoothing::Mode::Auto, Smoothing::Mode::On, Smoothing::Mode::Off})
    {
        EXPECT_EQ(Smoothing::Parse(Smoothing::Name(mode)), mode);
    }
    // Names match exactly: "ON" fails on case and "off " on its trailing space, and empty text
    // yields no mode rather than Auto.
    for (const char* text : {"", "ON", "yes", "4", "off "})
    {
        EXPECT_FALSE(Smoothing::Parse(text).has_value()) << text;
    }
}
