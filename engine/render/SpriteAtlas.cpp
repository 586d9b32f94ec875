/*
 * Places each image, with a padded rim, on shelves (rows of cells) in the newest page, which
 * doubles in size when full until a further page is opened. Pages remember the pixel rectangle of
 * everything placed, because sprite uvs are fractions of the page size and are worked out again
 * from those rectangles after each change. The page therefore keeps pointers to its sprites, which
 * must stay at the same address.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>

bool SpriteAtlas::Add(const Texture& image, Sprite& sprite)
{
    if (image.width() > maxSpriteSize || image.height() > maxSpriteSize || image.width() <= 0 ||
        image.height() <= 0)
    {
        return false;
    }
    // The rim lies on both sides: a 32 by 32 image takes a 48 by 48 cell.
    const int cellWidth = image.width() + 2 * padding;
    const int cellHeight = image.height() + 2 * padding;
    Page* page = pages.empty() ? &OpenPage() : &pages.back();
    glm::ivec2 cell{0};
    // This ends for every accepted image: the largest cell is 1024 + 16 = 1040, which fits below
    // the 32-pixel white shelf once a page has grown to 2048.
    while (!Place(*page, cellWidth, cellHeight, cell))
    {
        if (page->size < maxPageSize)
        {
            Grow(*page);
        }
        else
        {
            page = &OpenPage();
        }
    }
    Blit(*page, image, cell);
    // Recorded before RefreshUvs, which is what gives the new sprite its uvRect.
    page->placed.push_back({&sprite, {cell.x + padding, cell.y + padding, image.width(), image.height()}});
    sprite.texture = page->texture;
    RefreshUvs(*page);
    return true;
}

SpriteAtlas::Page& SpriteAtlas::OpenPage()
{
    auto texture = std::make_unique<Texture>(firstPageSize, firstPageSize);
    texture->maxMipLevel = maxMipLevel;
    Page page;
    page.texture = texture.get();
    page.size = firstPageSize;
    pageTextures.push_back(std::move(texture));
    pages.push_back(std::move(page));
    // Taken after the push, since the local page has been moved from; a later OpenPage may move
    // the pages again.
    Page& opened = pages.back();

    Texture white(whiteBlock, whiteBlock);
    std::fill(white.pixels().begin(), white.pixels().end(), uint8_t{255});
    glm::ivec2 cell{0};
    Place(opened, whiteBlock + 2 * padding, whiteBlock + 2 * padding, cell);
    Blit(opened, white, cell);
    opened.placed.push_back({nullptr, {cell.x + padding, cell.y + padding, whiteBlock, whiteBlock}});
    opened.texture->hasWhiteTexel = true;
    RefreshUvs(opened);
    return opened;
}

bool SpriteAtlas::Place(Page& page, int cellWidth, int cellHeight, glm::ivec2& at)
{
    // A shelf takes cells up to its own height, and not much smaller ones, so rows stay tight.
    for (Shelf& shelf : page.shelves)
    {
        // A shelf 48 high takes cells 32 to 48 high: 32 * 3 = 96 just reaches 48 * 2.
        if (cellHeight <= shelf.height && cellHeight * 3 >= shelf.height * 2 &&
            shelf.x + cellWidth <= page.size)
        {
            at = {shelf.x, shelf.y};
            shelf.x += cellWidth;
            return true;
        }
    }
    // Failing leaves the page untouched, so Add can grow it and try again.
    if (page.nextShelfY + cellHeight > page.size || cellWidth > page.size)
    {
        return false;
    }
    page.shelves.push_back({page.nextShelfY, cellHeight, cellWidth});
    at = {0, page.nextShelfY};
    page.nextShelfY += cellHeight;
    return true;
}

void SpriteAtlas::Grow(Page& page)
{
    page.size *= 2;
    page.texture->Resize(page.size, page.size);
    // Pixel rectangles keep their numbers while the uvs shrink: x = 512 is 0.5 on a 1024 page and
    // 0.25 on a 2048 one.
    RefreshUvs(page);
}

void SpriteAtlas::Blit(Page& page, const Texture& image, const glm::ivec2& cell)
{
    // The padding repeats the image's edge pixels, so filtering and small mip levels near a sprite's
    // edge see the sprite itself, never a neighbour.
    Texture& target = *page.texture;
    const int cellWidth = image.width() + 2 * padding;
    const int cellHeight = image.height() + 2 * padding;
    for (int y = 0; y < cellHeight; ++y)
    {
        // For an image 32 high, y from 0 to 8 reads row 0 and y from 39 to 47 reads row 31.
        const int sy = std::clamp(y - padding, 0, image.height() - 1);
        uint8_t* row = target.pixels().data() + ((cell.y + y) * target.width() + cell.x) * 4;
        const uint8_t* source = image.pixels().data() + sy * image.width() * 4;
        for (int x = 0; x < cellWidth; ++x)
        {
            const int sx = std::clamp(x - padding, 0, image.width() - 1);
            std::copy(source + sx * 4, source + sx * 4 + 4, row + x * 4);
        }
    }
    target.MarkChanged();
}

void SpriteAtlas::RefreshUvs(const Page& page)
{
    const float size = static_cast<float>(page.size);
    for (const Placed& placed : page.placed)
    {
        const glm::vec4 uv{placed.rect.x / size, placed.rect.y / size, (placed.rect.x + placed.rect.z) / size,
                           (placed.rect.y + placed.rect.w) / size};
        if (placed.sprite)
        {
            placed.sprite->uvRect = uv;
        }
        else
        {
            // The block's centre is farthest from its edges; a block at 8, 8 on a 1024 page gives
            // 16 / 1024 = 0.015625.
            page.texture->whiteTexelUv = {(uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f};
        }
    }
}
