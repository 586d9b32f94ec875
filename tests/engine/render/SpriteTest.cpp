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
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
        {
            const glm::u8vec4 c = y < h / 2 ? top : bottom;
            for (int x = 0; x < w; ++x)
            {
                std::copy(&c[0], &c[0] + 4, rgba.begin() + (static_cast<size_t>(y) * w + x) * 4);
            }
        }
        ASSERT_TRUE(PngFile::Write(root / (path + ".png"), w, h, rgba.data()));
    }
    static glm::u8vec4 Sample(const Sprite& sprite, float u, float v)
    {
        const Texture& t = *sprite.texture;
        const float x = sprite.uvRect.x + (sprite.uvRect.z - sprite.uvRect.x) * u;
        const float y = sprite.uvRect.y + (sprite.uvRect.w - sprite.uvRect.y) * v;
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
    EXPECT_EQ(coin->border, glm::vec4(0.0f));
    // v runs up: the top of the picture is at the top of the uv rectangle.
    EXPECT_EQ(Sample(*coin, 0.5f, 0.9f), red);
    EXPECT_EQ(Sample(*coin, 0.5f, 0.1f), blue);
    EXPECT_EQ(Sample(*panel, 0.5f, 0.9f), blue);
    EXPECT_EQ(Sample(*loose, 0.5f, 0.5f), red);
    EXPECT_EQ(loose->uvRect, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(SpriteTest, MissingOrBrokenFilesGiveNothingOrTheirLoggedError)
{
    LogCapture log;
    EXPECT_EQ(Sprite::Load("Atlas/TestSprites/none"), nullptr);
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
    EXPECT_EQ(Sample(*sprite, 0.5f, 0.95f), glm::u8vec4(20, 40, 220, 0));
    EXPECT_EQ(Sample(*sprite, 0.5f, 0.05f), glm::u8vec4(20, 40, 220, 255));
}

TEST(TextureBleedTest, ClearTexelsTakeTheirNearestVisibleColours)
{
    struct Case
    {
        const char* what;
        std::vector<glm::u8vec4> row; // one row of texels, left to right
        int reach;
        std::vector<glm::u8vec4> expected;
    };
    const glm::u8vec4 clear{0, 0, 0, 0};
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
