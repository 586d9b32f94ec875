// SpriteAtlas: packs the sprite images of one atlas folder into shared page textures, so that an
// interface made of many sprites draws in a few calls.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

class Sprite;
class Texture;

class SpriteAtlas
{
public:
    static constexpr int padding = 8;          // edge pixels repeated around each sprite
    static constexpr int firstPageSize = 1024; // a page doubles up to maxPageSize before a new one opens
    static constexpr int maxPageSize = 2048;
    static constexpr int maxSpriteSize = 1024; // larger images keep a texture of their own
    static constexpr int whiteBlock = 16;      // opaque white square for untextured graphics
    static constexpr int maxMipLevel = 3;      // padding / 2^level stays at least one texel

    // Copies `image` into a page and points `sprite` at it (texture and uvRect). False when the
    // image is too large for a page; the sprite is then left untouched.
    bool Add(const Texture& image, Sprite& sprite);
    const std::vector<std::unique_ptr<Texture>>& Pages() const { return pageTextures; }

private:
    struct Shelf
    {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Placed
    {
        Sprite* sprite = nullptr; // nullptr for the white block
        glm::ivec4 rect{0};       // x, y, width, height of the image itself, pixels
    };
    struct Page
    {
        Texture* texture = nullptr;
        int size = 0;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        std::vector<Placed> placed;
    };

    Page& OpenPage();
    static bool Place(Page& page, int cellWidth, int cellHeight, glm::ivec2& at);
    static void Grow(Page& page);
    static void Blit(Page& page, const Texture& image, const glm::ivec2& cell);
    static void RefreshUvs(const Page& page);

    std::vector<Page> pages;
    std::vector<std::unique_ptr<Texture>> pageTextures;
};
