// GlyphAtlas: the one texture that holds every rasterised glyph and a white block for untextured graphics.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class Texture;

class GlyphAtlas
{
public:
    static GlyphAtlas& Instance();

    Texture* texture() const { return page.get(); }
    int width() const;
    int height() const;
    // The centre of the white block (sampling there gives pure white even with filtering).
    glm::vec2 whiteUv() const;

    // Bumped whenever normalised coordinates change (the page grew or was cleared): meshes rebuild.
    uint64_t generation() const { return generationCount; }
    // Bumped when the page was cleared and every glyph must be rasterised again.
    uint64_t resetCount() const { return resets; }

    // Reserves a w x h pixel slot; false when even the largest page is full (after which the page
    // is cleared, resetCount() moves on, and the caller should try again).
    bool Reserve(int w, int h, int& x, int& y);
    // Copies a top-down 8-bit coverage bitmap into the slot as white with that alpha.
    void Write(int x, int y, int w, int h, const uint8_t* coverage, int pitch);

    // Back to one small empty page (tests).
    void Reset();

private:
    GlyphAtlas();
    void Clear(int size);
    bool Grow();

    struct Shelf
    {
        int y = 0;
        int height = 0;
        int x = 0;
    };

    std::unique_ptr<Texture> page;
    std::vector<std::unique_ptr<Texture>> retired; // renderers may still hold them this frame
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    uint64_t generationCount = 1;
    uint64_t resets = 0;
};
