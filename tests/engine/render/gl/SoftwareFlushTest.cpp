// A software rasteriser gets each frame in a few parts; a GPU gets it whole.
#include "engine/render/gl/SoftwareFlush.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SoftwareFlushTest, OnlyASoftwareRasteriserIsFlushedInPartsAndTheLogSaysInHowMany)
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
        const int parts = SoftwareFlush::PartsFor(c.renderer);
        EXPECT_EQ(parts, c.parts ? SoftwareFlush::defaultParts : 1) << c.renderer;
        const std::string line = SoftwareFlush::Describe(c.renderer, parts);
        if (c.parts)
        {
            EXPECT_EQ(line, "Drawing: each frame flushed in " + std::to_string(SoftwareFlush::defaultParts) +
                                " parts: " + c.renderer + " shades one part while the next is set up");
        }
        else
        {
            EXPECT_EQ(line, "") << c.renderer;
        }
    }
}

TEST(SoftwareFlushTest, AFrameIsFlushedEachTimeAPartIsFilledButNotForItsLastFewTriangles)
{
    struct Case
    {
        const char* name;
        int parts;
        int64_t fewest;
        std::vector<int64_t> draws; // the frame's draws, triangles each
        std::vector<bool> flushed;  // after each draw
    };
    const std::vector<Case> cases = {
        // 300 in three parts of 100: flushed when a part is reached or passed, not after the last.
        {"even parts", 3, 10, {40, 60, 99, 1, 100}, {false, true, false, true, false}},
        // One draw larger than a part flushes at once, and the count starts again after it.
        {"a large draw", 3, 10, {250, 20, 30}, {true, false, false}},
        // A part filled with 30 left: fewer than the fewest, so they go with it when the frame is shown.
        {"a short tail", 2, 40, {100, 30}, {false, false}},
        // Parts no smaller than the fewest: 90 in nine parts is still parts of 40.
        {"small frame", 9, 40, {10, 30, 10, 40}, {false, true, false, false}},
        {"whole frame", 1, 10, {100, 100, 100}, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoftwareFlush flush(c.parts, c.fewest);
        int64_t total = 0;
        for (int64_t triangles : c.draws)
        {
            total += triangles;
        }
        // Twice, so that what one frame left counts nothing in the next.
        for (int frame = 0; frame < 2; ++frame)
        {
            flush.StartFrame(total);
            for (size_t i = 0; i < c.draws.size(); ++i)
            {
                EXPECT_EQ(flush.AfterDraw(c.draws[i]), c.flushed[i]) << "frame " << frame << " draw " << i;
            }
        }
    }
}
