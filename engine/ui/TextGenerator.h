// TextGenerator: lays a UTF-8 string out in a rectangle (lines, wrapping, alignment, best fit) as glyph
// quads.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

class Font;

struct TextSettings
{
    Font* font = nullptr;
    float fontSize = 14.0f;  // interface units
    float pixelScale = 1.0f; // screen pixels per interface unit: glyphs are rasterised at fontSize * this
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines that are wider than the rectangle
    bool truncate = false; // drop the lines that do not fit below the rectangle (the first always stays)
    bool bestFit = false;  // the largest size from minSize to maxSize that fits the rectangle
    int minSize = 10;
    int maxSize = 40;
    Rect rect;
};

struct PlacedGlyph
{
    glm::vec2 min{0.0f}; // quad in rect space, interface units
    glm::vec2 max{0.0f};
    int atlasX = 0; // bitmap in the glyph atlas, pixels
    int atlasY = 0;
    int width = 0;
    int height = 0;
};

struct TextLine
{
    float width = 0.0f; // interface units, trailing blanks not counted
    float baseline = 0.0f;
    int firstGlyph = 0;
    int glyphCount = 0;
};

struct TextLayout
{
    std::vector<PlacedGlyph> glyphs; // only characters that leave ink
    std::vector<TextLine> lines;
    float width = 0.0f;  // widest line
    float height = 0.0f; // from the first line's ascender to the last line's descender
    float fontSize = 0.0f;
};

class TextGenerator
{
public:
    // Invalid UTF-8 bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
    static TextLayout Generate(std::string_view text, const TextSettings& settings);
    // The same into `layout`, whose lists keep their room: a text laid out again allocates nothing.
    static void Generate(std::string_view text, const TextSettings& settings, TextLayout& layout);
    // Width and height the text needs on one line per paragraph (no wrapping) at the settings' size.
    static glm::vec2 Measure(std::string_view text, const TextSettings& settings);

private:
    static void Layout(const std::vector<uint32_t>& chars, const TextSettings& settings, float size,
                       bool place, TextLayout& layout);
};
