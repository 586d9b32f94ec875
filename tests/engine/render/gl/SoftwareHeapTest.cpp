// The heap keeps its freed memory only for a rasteriser that runs on the CPU.
#include "engine/render/gl/SoftwareHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool allocatorTakesSettings = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The call sits in its own nested #if because a preprocessor
// that lacks it could not parse it, even behind a defined() test in the same condition.
constexpr bool allocatorTakesSettings = false;
#else
constexpr bool allocatorTakesSettings = true;
#endif
#else
constexpr bool allocatorTakesSettings = true;
#endif

TEST(SoftwareHeapTest, OnlyASoftwareRasteriserKeepsFreedMemoryAndSaysSoOnce)
{
    // Tested at run time rather than with #if, so the body below still compiles in a sanitizer
    // build and the test is reported as skipped, not passed.
    if (!allocatorTakesSettings)
    {
        GTEST_SKIP() << "the address sanitizer's allocator refuses the C library's heap settings";
    }
    struct Case
    {
        std::string renderer;
        bool kept;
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
        const std::string line = SoftwareHeap::KeepForRenderer(c.renderer);
        // An empty line means nothing was kept, which is also the answer for an empty renderer
        // name.
        EXPECT_EQ(!line.empty(), c.kept) << c.renderer;
        if (c.kept)
        {
            EXPECT_EQ(line, "Heap: freed memory kept for reuse: " + c.renderer + " draws on the CPU");
        }
    }
}
