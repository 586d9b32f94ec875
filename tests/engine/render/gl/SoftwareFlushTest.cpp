// A software rasteriser gets the frame in parts of a set number of triangles; a GPU gets it whole.
#include "engine/render/gl/SoftwareFlush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SoftwareFlushTest, OnlyASoftwareRasteriserIsFlushedInPartsAndTheLogSaysHowOften)
{
    struct Case
    {
        std::string renderer;
        bool parts;
    };
    const std::vector<Case> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        const int64_t part = SoftwareFlush::PartTrianglesFor(c.renderer);
        EXPECT_EQ(part, c.parts ? SoftwareFlush::defaultPartTriangles : 0) << c.renderer;
        const std::string line = SoftwareFlush::Describe(c.renderer, part);
        if (c.parts)
        {
            EXPECT_EQ(line, "Drawing: flushed every " + std::to_string(SoftwareFlush::defaultPartTriangles) +
                                " triangles: " + c.renderer + " shades one part while the next is set up");
        }
        else
        {
            EXPECT_EQ(line, "") << c.renderer;
        }
    }
}

TEST(SoftwareFlushTest, AFlushComesOnceThePartsTrianglesAreReachedAndCountingStartsAgain)
{
    SoftwareFlush flush(100);
    struct Step
    {
        int64_t triangles;
        bool flushed;
    };
    // Below, exactly at and past the part; one draw larger than a part flushes at once; a frame's
    // start drops what the last frame left.
    const std::vector<Step> steps = {{40, false}, {59, false}, {1, true},  {99, false},
                                     {2, true},   {250, true}, {0, false}, {60, false}};
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(flush.AfterDraw(steps[i].triangles), steps[i].flushed) << "draw " << i;
    }
    flush.StartFrame();
    EXPECT_FALSE(flush.AfterDraw(60)) << "the 60 of the last frame are not counted";
    EXPECT_TRUE(flush.AfterDraw(40));

    SoftwareFlush never;
    for (int64_t triangles : {0, 1, 1000000})
    {
        EXPECT_FALSE(never.AfterDraw(triangles));
    }
}
