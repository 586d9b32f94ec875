// Atlas pages: sprites packed without overlap, their uvs inside the page, padding that repeats each
// sprite's edge, the white block, page growth and new pages.
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
// An image whose every pixel tells which sprite and which corner it is: r = id, g = x, b = y.
std::unique_ptr<Texture> Pattern(int id, int w, int h)
{
    auto image = std::make_unique<Texture>(w, h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = image->pixels().data() + (y * w + x) * 4;
            // The casts keep the low byte only: x = 299 is stored as 43. Tests that compare
            // coordinates therefore use sides of at most 200.
            p[0] = static_cast<uint8_t>(id);
            p[1] = static_cast<uint8_t>(x);
            p[2] = static_cast<uint8_t>(y);
            p[3] = 255;
        }
    }
    return image;
}

const uint8_t* PixelAt(const Texture& page, int x, int y)
{
    // Rows are packed without gaps, four bytes a pixel. Nothing is range checked, so x and y must
    // lie on the page.
    return page.pixels().data() + (y * page.width() + x) * 4;
}

glm::ivec4 PixelRect(const Sprite& sprite)
{
    // The width scales both axes, which is right only while pages are square. It is the page's
    // present width, so the rectangle holds until the page next grows.
    const float size = static_cast<float>(sprite.texture->width());
    // Turns the corners (u0, v0, u1, v1) into x, y, width and height. Rounding matters: a product
    // of 29.9999 would be cut to 29 by a plain cast.
    return {static_cast<int>(std::lround(sprite.uvRect.x * size)),
            static_cast<int>(std::lround(sprite.uvRect.y * size)),
            static_cast<int>(std::lround((sprite.uvRect.z - sprite.uvRect.x) * size)),
            static_cast<int>(std::lround((sprite.uvRect.w - sprite.uvRect.y) * size))};
}
} // namespace

TEST(SpriteAtlas, PacksManySpritesWithoutOverlapAndCopiesTheirPixels)
{
    SpriteAtlas atlas;
    // A fixed seed gives the same sizes on every run with the same standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(4, 200);
    // Held by pointer so that a Sprite stays at its address while this vector grows; a growing
    // page has to update the uvs of sprites added earlier.
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<glm::ivec2> sizes;
    // Ids start at 1, so a zero byte never passes for a sprite, and 120 still fits in a byte.
    for (int id = 1; id <= 120; ++id)
    {
        const glm::ivec2 size{side(random), side(random)};
        auto image = Pattern(id, size.x, size.y);
        auto sprite = std::make_unique<Sprite>();
        // The source image is destroyed at the end of this pass, so the checks below can only find
        // pixels the atlas copied.
        ASSERT_TRUE(atlas.Add(*image, *sprite));
        sprites.push_back(std::move(sprite));
        sizes.push_back(size);
    }
    ASSERT_GE(atlas.Pages().size(), 1u);
    std::map<const Texture*, std::vector<glm::ivec4>> cells; // padded rectangles per page
    // Rectangles are read only after the last Add, because page sizes and uvs may change until
    // then.
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const Sprite& sprite = *sprites[i];
        ASSERT_NE(sprite.texture, nullptr);
        const glm::vec4 uv = sprite.uvRect;
        EXPECT_GE(uv.x, 0.0f);
        EXPECT_GE(uv.y, 0.0f);
        EXPECT_LE(uv.z, 1.0f);
        EXPECT_LE(uv.w, 1.0f);
        const glm::ivec4 r = PixelRect(sprite);
        EXPECT_EQ(r.z, sizes[i].x);
        EXPECT_EQ(r.w, sizes[i].y);
        // Every corner holds the sprite's own corner pixel; the padding repeats the edge.
        const int id = static_cast<int>(i) + 1;
        const Texture& page = *sprite.texture;
        for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(r.z - 1, r.w - 1)})
        {
            const uint8_t* p = PixelAt(page, r.x + corner.x, r.y + corner.y);
            EXPECT_EQ(p[0], id);
            EXPECT_EQ(p[1], corner.x);
            EXPECT_EQ(p[2], corner.y);
        }
        const int pad = SpriteAtlas::padding;
        // Diagonally outside the first corner by the full padding, so it must repeat pixel (0, 0).
        const uint8_t* below = PixelAt(page, r.x - pad, r.y - pad);
        EXPECT_EQ(below[0], id);
        EXPECT_EQ(below[1], 0);
        EXPECT_EQ(below[2], 0);
        const uint8_t* above = PixelAt(page, r.x + r.z - 1 + pad, r.y + r.w - 1 + pad);
        EXPECT_EQ(above[0], id);
        EXPECT_EQ(above[1], r.z - 1);
        // The cell is the sprite with padding on both sides, so the overlap test below also keeps
        // one sprite's padding off another's.
        cells[&page].push_back({r.x - pad, r.y - pad, r.z + 2 * pad, r.w + 2 * pad});
    }
    for (const auto& [page, rects] : cells)
    {
        const glm::vec2 white = page->whiteTexelUv;
        ASSERT_TRUE(page->hasWhiteTexel);
        const uint8_t* w = PixelAt(*page, static_cast<int>(white.x * page->width()),
                                   static_cast<int>(white.y * page->height()));
        // The bitwise and of the four bytes is 255 only when each of them is 255.
        EXPECT_EQ(w[0] & w[1] & w[2] & w[3], 255);
        for (size_t a = 0; a < rects.size(); ++a)
        {
            EXPECT_GE(rects[a].x, 0);
            EXPECT_GE(rects[a].y, 0);
            EXPECT_LE(rects[a].x + rects[a].z, page->width());
            EXPECT_LE(rects[a].y + rects[a].w, page->height());
            // Starting at a + 1 compares each pair once and never a cell with itself.
            for (size_t b = a + 1; b < rects.size(); ++b)
            {
                // Two cells are apart if one ends before the other begins on either axis. With <=
                // they may touch: one ending at 20 and one starting at 20 do not overlap.
                const bool apart =
                    rects[a].x + rects[a].z <= rects[b].x || rects[b].x + rects[b].z <= rects[a].x ||
                    rects[a].y + rects[a].w <= rects[b].y || rects[b].y + rects[b].w <= rects[a].y;
                EXPECT_TRUE(apart) << a << " overlaps " << b;
            }
        }
    }
}

TEST(SpriteAtlas, GrowingAPageKeepsEarlierSpritesPointingAtTheirPixels)
{
    SpriteAtlas atlas;
    Sprite first;
    auto small = Pattern(1, 10, 10);
    ASSERT_TRUE(atlas.Add(*small, first));
    const int sizeBefore = first.texture->width();
    const uint64_t versionBefore = first.texture->version();
    // Fill the page until it has to grow.
    std::vector<std::unique_ptr<Sprite>> more;
    // The limit ends the loop if the page never grows; the ASSERT after it then reports that.
    while (first.texture->width() == sizeBefore && more.size() < 200)
    {
        auto big = Pattern(2, 300, 300);
        more.push_back(std::make_unique<Sprite>());
        ASSERT_TRUE(atlas.Add(*big, *more.back()));
    }
    ASSERT_GT(first.texture->width(), sizeBefore);
    EXPECT_GT(first.texture->version(), versionBefore) << "the back end must upload the grown page";
    // Uses the new width, so the sprite measures 10 pixels only if its uvs were rescaled: on a
    // page twice as wide the old ones would give 20.
    const glm::ivec4 r = PixelRect(first);
    EXPECT_EQ(r.z, 10);
    // Unequal offsets, so swapped axes would show.
    const uint8_t* p = PixelAt(*first.texture, r.x + 3, r.y + 4);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[2], 4);
}

TEST(SpriteAtlas, FullPagesOpenNewOnesAndHugeImagesStayOutside)
{
    SpriteAtlas atlas;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 12; ++i) // 12 cells of 1016 x 1016 fill three 2048 pages
    {
        auto image = Pattern(i + 1, 1000, 1000);
        sprites.push_back(std::make_unique<Sprite>());
        ASSERT_TRUE(atlas.Add(*image, *sprites.back()));
    }
    // Two cells of 1016 take 2032 of 2048 on a side, so a page holds at most four. Twelve cells
    // then need at least three pages, and a fourth once a page takes fewer than four.
    EXPECT_GE(atlas.Pages().size(), 4u);
    for (const auto& page : atlas.Pages())
    {
        EXPECT_LE(page->width(), SpriteAtlas::maxPageSize);
        EXPECT_EQ(page->maxMipLevel, SpriteAtlas::maxMipLevel);
    }
    Sprite outside;
    // One pixel too wide and very low, so the width alone has to be enough for a refusal.
    auto huge = Pattern(99, SpriteAtlas::maxSpriteSize + 1, 8);
    EXPECT_FALSE(atlas.Add(*huge, outside));
    // A refused Add must leave the sprite without a texture.
    EXPECT_EQ(outside.texture, nullptr);
}
