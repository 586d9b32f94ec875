// Storage sizes of the per-frame buffers: kept while enough, grown with room to spare.
#include "engine/render/gl/GlStreamBuffer.h"

#include <gtest/gtest.h>

TEST(GlStreamBuffer, StorageIsKeptWhileItIsEnoughAndGrowsWithRoomToSpare)
{
    struct Case
    {
        size_t held, needed, expected;
    };
    const Case cases[] = {
        {0, 0, 0},             // nothing asked, nothing made
        {0, 100, 4096},        // a small first frame still gets a page or so
        {10000, 10000, 10000}, // the same again: no new storage
        {10000, 2000, 10000},  // a smaller frame keeps what there is
        {10000, 10001, 15001}, // a little more: half as much again
        {0, 120000, 180000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GlStreamBuffer::Capacity(c.held, c.needed), c.expected) << c.held << " " << c.needed;
    }
}
