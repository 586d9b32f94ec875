// Sprites by path: "Atlas/<atlas>/<name>" sprites share their atlas's pages; borders from the JSON
// beside the PNG; rows bottom-up; missing files give nothing.
#include "engine/render/Sprite.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Loads sprites from PNG and JSON files in a temporary asset root and samples their texture to
// check placement, orientation and borders. SetUp and TearDown swap the process-wide root, as
// loading goes through Resources. The bleed tests need no files: they fill a Texture in memory,
// call BleedIntoClearTexels and compare the bytes, first with rows worked out by hand and then
// with BleedByTheRule, a slow, direct statement of the same rule.
class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousRoot = Resources::Root();
        root = std::filesystem::temp_directory_path() / ("riftguard-sprites-" + std::to_string(getpid()));
        Resources::SetRoot(root);
    }
    void TearDown() override
    {
        Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    // A w x h PNG whose top half is `top` and bottom half `bottom` (rows written top first).
    void WritePng(const std::string& path, int w, int h, glm::u8vec4 top, glm::u8vec4 bottom)
    {
        // Widened before multiplying, so the byte count is not computed in int.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
        {
            // Integer division: with an odd height the bottom part gets the extra row.
            const glm::u8vec4 c = y < h / 2 ? top : bottom;
            for (int x = 0; x < w; ++x)
            {
                std::copy(&c[0], &c[0] + 4, rgba.begin() + (static_cast<size_t>(y) * w + x) * 4);
            }
        }
        // A failed ASSERT in a helper returns from the helper only; the test is marked as failed
        // but its body carries on.
        ASSERT_TRUE(PngFile::Write(root / (path + ".png"), w, h, rgba.data()));
    }
    // u and v are fractions of the sprite, not of the page, and v = 0 is its bottom row. Keep them
    // below 1: at exactly 1 the texel read is the one just past the sprite.
    static glm::u8vec4 Sample(const Sprite& sprite, float u, float v)
    {
        const Texture& t = *sprite.texture;
        const float x = sprite.uvRect.x + (sprite.uvRect.z - sprite.uvRect.x) * u;
        const float y = sprite.uvRect.y + (sprite.uvRect.w - sprite.uvRect.y) * v;
        // Cutting off the fraction picks the texel that contains the point, with no filtering, so
        // colours can be compared exactly.
        const int px = static_cast<int>(x * t.width());
        const int py = static_cast<int>(y * t.height());
        const uint8_t* p = t.pixels().data() + (static_cast<size_t>(py) * t.width() + px) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::filesystem::path previousRoot;
    std::filesystem::path root;
};
} // namespace

TEST_F(SpriteTest, AtlasSpritesSharePagesKeepTheirSizeBorderAndUprightPixels)
{
    const glm::u8vec4 red{255, 0, 0, 255};
    const glm::u8vec4 blue{0, 0, 255, 255};
    WritePng("Atlas/TestSprites/coin", 32, 32, red, blue);
    WritePng("Atlas/TestSprites/panel", 64, 40, blue, red);
    // Comes after the PNG in the same folder, because an ofstream does not create missing
    // directories.
    std::ofstream(root / "Atlas/TestSprites/panel.json") << R"({"border": [10, 12, 10, 12]})";
    WritePng("Loose/TestSprite", 8, 8, red, red);

    LogCapture log;
    const Sprite* coin = Sprite::Load("Atlas/TestSprites/coin");
    const Sprite* panel = Sprite::Load("Atlas/TestSprites/panel");
    const Sprite* loose = Sprite::Load("Loose/TestSprite");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
    EXPECT_EQ(Sprite::Load("Atlas/TestSprites/coin"), coin) << "cached";

    EXPECT_EQ(coin->texture, panel->texture) << "one atlas page";
    EXPECT_NE(loose->texture, coin->texture);
    EXPECT_TRUE(coin->texture->hasWhiteTexel);
    EXPECT_EQ(coin->name, "coin");
    EXPECT_EQ(coin->size, glm::vec2(32.0f, 32.0f));
    EXPECT_EQ(panel->size, glm::vec2(64.0f, 40.0f));
    EXPECT_EQ(panel->border, glm::vec4(10.0f, 12.0f, 10.0f, 12.0f));
    // No JSON lies beside coin.png; that means a zero border and, by the empty log above, no
    // message.
    EXPECT_EQ(coin->border, glm::vec4(0.0f));
    // v runs up: the top of the picture is at the top of the uv rectangle.
    EXPECT_EQ(Sample(*coin, 0.5f, 0.9f), red);
    // 0.1 of 32 rows is row 3 and 0.9 is row 28, well inside the two halves. The file's rows run
    // top first, so the picture must have been turned over on loading.
    EXPECT_EQ(Sample(*coin, 0.5f, 0.1f), blue);
    EXPECT_EQ(Sample(*panel, 0.5f, 0.9f), blue);
    EXPECT_EQ(Sample(*loose, 0.5f, 0.5f), red);
    EXPECT_EQ(loose->uvRect, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(SpriteTest, MissingOrBrokenFilesGiveNothingOrTheirLoggedError)
{
    LogCapture log;
    EXPECT_EQ(Sprite::Load("Atlas/TestSprites/none"), nullptr);
    // Made by hand, since the stream below cannot create the folder.
    std::filesystem::create_directories(root / "Atlas/TestSprites");
    std::ofstream(root / "Atlas/TestSprites/junk.png") << "not a png";
    EXPECT_EQ(Sprite::Load("Atlas/TestSprites/junk"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             (root / "Atlas/TestSprites/junk.png").string() + ": not a readable PNG"))
        << log.Dump();
}

TEST_F(SpriteTest, ClearTexelsTakeTheColourOfTheImageBesideThem)
{
    // Top half clear black, bottom half opaque blue: after loading, the clear half is blue too (still
    // clear), so filtering across the edge never darkens it.
    WritePng("Atlas/Bleed/half", 8, 8, {0, 0, 0, 0}, {20, 40, 220, 255});
    const Sprite* sprite = Sprite::Load("Atlas/Bleed/half");
    ASSERT_NE(sprite, nullptr);
    // 0.95 of 8 rows is row 7, the topmost and farthest from the blue half. Its colour has changed
    // while its alpha is still 0.
    EXPECT_EQ(Sample(*sprite, 0.5f, 0.95f), glm::u8vec4(20, 40, 220, 0));
    EXPECT_EQ(Sample(*sprite, 0.5f, 0.05f), glm::u8vec4(20, 40, 220, 255));
}

TEST(TextureBleedTest, ClearTexelsTakeTheirNearestVisibleColours)
{
    struct Case
    {
        const char* what;
        std::vector<glm::u8vec4> row; // one row of texels, left to right
        // The most passes the colour may spread, one texel a pass; clear texels left after that
        // get the mean.
        int reach;
        std::vector<glm::u8vec4> expected;
    };
    const glm::u8vec4 clear{0, 0, 0, 0};
    // Second case: the middle texel meets 200 and 0 in red and 0 and 100 in blue, giving 100 and
    // 50. Third case: with reach 1 the centre texel is not met, so it takes the mean of the three
    // visible texels, red (200 + 100 + 0) / 3 = 100 and green (20 + 40 + 0) / 3 = 20. The opaque
    // black texel counts in that mean.
    const Case cases[] = {
        {"spreads outwards one texel a pass",
         {{200, 0, 0, 255}, clear, clear, {0, 0, 100, 128}},
         16,
         {{200, 0, 0, 255}, {200, 0, 0, 0}, {0, 0, 100, 0}, {0, 0, 100, 128}}},
        {"averages the neighbours it meets in the same pass",
         {{200, 0, 0, 255}, clear, {0, 0, 100, 255}},
         16,
         {{200, 0, 0, 255}, {100, 0, 50, 0}, {0, 0, 100, 255}}},
        {"beyond the reach: the mean visible colour",
         {{200, 20, 0, 255}, clear, clear, clear, {100, 40, 0, 255}, {0, 0, 0, 255}},
         1,
         {{200, 20, 0, 255},
          {200, 20, 0, 0},
          {100, 20, 0, 0},
          {100, 40, 0, 0},
          {100, 40, 0, 255},
          {0, 0, 0, 255}}},
        {"an image with nothing visible is left alone", {clear, clear}, 16, {clear, clear}},
        {"barely visible texels keep their own colour",
         {{9, 9, 9, 1}, clear},
         16,
         {{9, 9, 9, 1}, {9, 9, 9, 0}}},
    };
    for (const Case& c : cases)
    {
        Texture texture(static_cast<int>(c.row.size()), 1);
        for (size_t i = 0; i < c.row.size(); ++i)
        {
            std::copy(&c.row[i][0], &c.row[i][0] + 4, texture.pixels().begin() + static_cast<long>(i * 4));
        }
        texture.BleedIntoClearTexels(c.reach);
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const uint8_t* p = texture.pixels().data() + i * 4;
            EXPECT_EQ(glm::u8vec4(p[0], p[1], p[2], p[3]), c.expected[i]) << c.what << ", texel " << i;
        }
    }
}

namespace
{
// The rule the bleed follows, pass by pass over every texel: a clear texel beside a texel known at
// the pass's start takes the rounded mean of those; after `reach` passes the rest take the mean
// visible colour.
std::vector<uint8_t> BleedByTheRule(std::vector<uint8_t> rgba, int w, int h, int reach)
{
    // Gives a texel's index; callers multiply by 4 to reach its bytes.
    const auto at = [w](int x, int y) { return static_cast<size_t>(y * w + x); };
    std::vector<bool> known(rgba.size() / 4);
    uint64_t sum[3] = {0, 0, 0};
    uint64_t visible = 0;
    for (size_t i = 0; i < known.size(); ++i)
    {
        // Any alpha above 0 counts as visible, even 1.
        known[i] = rgba[i * 4 + 3] > 0;
        visible += known[i] ? 1 : 0;
        // The condition on known[i] ends the loop at once for a clear texel, so hidden colours
        // never enter the sum.
        for (int c = 0; c < 3 && known[i]; ++c)
        {
            sum[c] += rgba[i * 4 + c];
        }
    }
    for (int pass = 0; pass < reach; ++pass)
    {
        // Newly filled texels are marked here and not in known, so they pass their colour on only
        // from the next pass. Without the copy, colour would run right across a row in one pass,
        // in scan order.
        std::vector<bool> next = known;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int total[3] = {0, 0, 0};
                int neighbours = 0;
                // The window includes diagonals. It also covers the texel itself, which adds
                // nothing when that texel is still unknown.
                for (int ny = y - 1; ny <= y + 1; ++ny)
                {
                    for (int nx = x - 1; nx <= x + 1; ++nx)
                    {
                        // The range checks come first, so known is never indexed outside the
                        // image.
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && known[at(nx, ny)])
                        {
                            ++neighbours;
                            for (int c = 0; c < 3; ++c)
                            {
                                total[c] += rgba[at(nx, ny) * 4 + c];
                            }
                        }
                    }
                }
                // Known texels keep their colour, and having no known neighbour would mean
                // dividing by zero.
                if (known[at(x, y)] || neighbours == 0)
                {
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                {
                    // Adding half the divisor rounds to nearest: 200 and 101 give (301 + 1) / 2 =
                    // 151. Alpha is not written, so the texel stays clear.
                    rgba[at(x, y) * 4 + c] = static_cast<uint8_t>((total[c] + neighbours / 2) / neighbours);
                }
                next[at(x, y)] = true;
            }
        }
        known = next;
    }
    // With nothing visible there is no mean and no divisor, so the image is returned unchanged.
    for (size_t i = 0; i < known.size() && visible > 0; ++i)
    {
        for (int c = 0; c < 3 && !known[i]; ++c)
        {
            rgba[i * 4 + c] = static_cast<uint8_t>((sum[c] + visible / 2) / visible);
        }
    }
    return rgba;
}
} // namespace

TEST(TextureBleedTest, AnImageBleedsAsThePassByPassRuleSays)
{
    // Blobs of several colours scattered over a wide clear margin, so that fronts meet, run into the
    // edges, stall against each other and leave texels beyond the reach.
    struct Case
    {
        int width;
        int height;
        // How many squares of colour are drawn; they may overlap.
        int blobs;
        int reach;
    };
    const Case cases[] = {{48, 40, 3, 16}, {48, 40, 3, 2}, {64, 17, 1, 16}, {33, 33, 9, 5}, {40, 40, 20, 1}};
    // The sequence runs on through the cases, so adding or reordering one changes the images of
    // those after it.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped. The
        // result lies in 0 to below - 1, and below must not be 0.
        return (seed >> 8) % below;
    };
    for (const Case& c : cases)
    {
        Texture texture(c.width, c.height);
        // A reference to the texture's own pixels: the blobs are drawn straight into it.
        std::vector<uint8_t>& rgba = texture.pixels();
        for (int b = 0; b < c.blobs; ++b)
        {
            const int cx = static_cast<int>(next(static_cast<uint32_t>(c.width)));
            const int cy = static_cast<int>(next(static_cast<uint32_t>(c.height)));
            // 0 to 3, so a blob is a square from 1 to 7 texels wide before the edges cut it.
            const int radius = static_cast<int>(next(4));
            // A braced list is evaluated from left to right, which fixes the order of the draws.
            // Alpha is 1 to 255, so a blob is never clear.
            const uint8_t colour[4] = {static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)),
                                       static_cast<uint8_t>(next(256)), static_cast<uint8_t>(1 + next(255))};
            for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, c.height - 1); ++y)
            {
                for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, c.width - 1); ++x)
                {
                    std::copy(colour, colour + 4, rgba.begin() + (y * c.width + x) * 4);
                }
            }
        }
        // Must come before the bleed, which changes the pixels rgba refers to. BleedByTheRule
        // takes its own copy and leaves the texture as it was.
        const std::vector<uint8_t> expected = BleedByTheRule(rgba, c.width, c.height, c.reach);
        texture.BleedIntoClearTexels(c.reach);
        // Counted and reported once, since a broken rule could otherwise print thousands of lines:
        // 48 x 40 texels are 7680 bytes.
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Compares alpha bytes too, so the bleed may not change how clear a texel is.
            wrong += texture.pixels()[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << ", " << c.blobs << " blobs, reach " << c.reach;
    }
}
