/*
 * Packs glyph bitmaps into one square RGBA page, in horizontal shelves that fill from left to
 * right. A caller reserves a slot and then writes its coverage there. When nothing fits, the page
 * doubles up to its maximum, which keeps each slot's pixel position; after that it is wiped, and
 * Reserve returns false so that the caller can drop its stored slots and ask again. Growth and
 * wipes both raise generationCount, while only wipes raise resets.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int InitialSize = 1024;
constexpr int MaximumSize = 4096;
constexpr int WhiteBlock = 4;
constexpr int Padding = 1;
} // namespace

GlyphAtlas& GlyphAtlas::Instance()
{
    static GlyphAtlas* atlas = new GlyphAtlas(); // lives for the whole run, like the textures it hands out
    return *atlas;
}

GlyphAtlas::GlyphAtlas()
{
    Clear(InitialSize);
}

int GlyphAtlas::width() const
{
    return page->width();
}
int GlyphAtlas::height() const
{
    return page->height();
}

glm::vec2 GlyphAtlas::whiteUv() const
{
    // The centre of the block, 2 pixels in from each edge, so that filtering at this point meets
    // only white texels.
    return {WhiteBlock * 0.5f / static_cast<float>(page->width()),
            WhiteBlock * 0.5f / static_cast<float>(page->height())};
}

void GlyphAtlas::Clear(int size)
{
    if (page)
    {
        retired.push_back(std::move(page));
        // A replaced page stays alive for a while; here, beyond four, the oldest is freed.
        if (retired.size() > 4)
        {
            retired.erase(retired.begin());
        }
    }
    page = std::make_unique<Texture>(size, size);
    std::vector<uint8_t>& pixels = page->pixels();
    for (int y = 0; y < WhiteBlock; ++y)
    {
        for (int x = 0; x < WhiteBlock; ++x)
        {
            std::memset(&pixels[static_cast<size_t>((y * size + x) * 4)], 255, 4);
        }
    }
    page->MarkChanged();
    shelves.clear();
    // The first shelf starts right of the white block.
    shelves.push_back({0, WhiteBlock + Padding, WhiteBlock + Padding});
    nextShelfY = WhiteBlock + Padding;
    ++generationCount;
}

void GlyphAtlas::Reset()
{
    Clear(InitialSize);
    ++resets;
}

bool GlyphAtlas::Grow()
{
    const int oldSize = page->width();
    if (oldSize >= MaximumSize)
    {
        return false;
    }
    const int size = oldSize * 2;
    auto bigger = std::make_unique<Texture>(size, size);
    const std::vector<uint8_t>& from = page->pixels();
    std::vector<uint8_t>& to = bigger->pixels();
    for (int y = 0; y < oldSize; ++y)
    {
        // Copied row by row, because a row takes twice as many bytes in the new page. Pixel
        // positions stay the same, but coordinates divided by the page size halve.
        std::memcpy(&to[static_cast<size_t>(y * size * 4)], &from[static_cast<size_t>(y * oldSize * 4)],
                    static_cast<size_t>(oldSize * 4));
    }
    bigger->MarkChanged();
    retired.push_back(std::move(page));
    page = std::move(bigger);
    ++generationCount;
    return true;
}

bool GlyphAtlas::Reserve(int w, int h, int& x, int& y)
{
    const int needW = w + Padding;
    const int needH = h + Padding;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int size = page->width();
        // Best shelf: the lowest one tall enough with room left.
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves)
        {
            if (shelf.height >= needH && shelf.x + needW <= size && (!best || shelf.height < best->height))
            {
                best = &shelf;
            }
        }
        // A glyph needing 20 rows accepts a shelf up to 20 + 10 + 2 = 32 high; a taller one would
        // waste room, so a new shelf is tried first and the tall one is used only when that does
        // not fit.
        if (best && best->height <= needH + needH / 2 + 2)
        {
            x = best->x;
            y = best->y;
            best->x += needW;
            return true;
        }
        if (nextShelfY + needH <= size && needW <= size)
        {
            shelves.push_back({nextShelfY, needH, needW});
            x = 0;
            y = nextShelfY;
            nextShelfY += needH;
            return true;
        }
        if (best)
        {
            x = best->x;
            y = best->y;
            best->x += needW;
            return true;
        }
        if (!Grow())
        {
            // Every slot handed out before is gone, and this call reserves nothing even though the
            // page is now empty.
            Reset();
            return false;
        }
    }
    return false;
}

void GlyphAtlas::Write(int x, int y, int w, int h, const uint8_t* coverage, int pitch)
{
    const int size = page->width();
    std::vector<uint8_t>& pixels = page->pixels();
    for (int row = 0; row < h; ++row)
    {
        // Bitmap rows run top-down, texture rows bottom-up.
        const uint8_t* src = coverage + static_cast<ptrdiff_t>(row) * pitch;
        // For h = 3 and y = 10, bitmap row 0 goes to texture row 12 and row 2 to row 10.
        const int ty = y + (h - 1 - row);
        uint8_t* dst = &pixels[static_cast<size_t>((ty * size + x) * 4)];
        for (int col = 0; col < w; ++col)
        {
            dst[col * 4 + 0] = 255;
            dst[col * 4 + 1] = 255;
            dst[col * 4 + 2] = 255;
            dst[col * 4 + 3] = src[col];
        }
    }
    page->MarkChanged();
}
