/*
 * Decodes UTF-8 into code points, breaks them into lines and places a quad for each glyph that has
 * a bitmap. Generate and Measure both go through Layout, which either only measures or also
 * places. With best fit, Generate first runs measuring layouts to search for a size, then places
 * once at the size found. Fonts work in whole pixels, so metrics are scaled back to interface
 * units. The working buffers are thread-local and keep their capacity between calls.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace
{
bool IsBlank(uint32_t c)
{
    // 0x3000 is the ideographic space. A no-break space (0xA0) is not listed, so it never offers a
    // line break.
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Ideographs, kana and hangul may break anywhere.
bool BreaksAnywhere(uint32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

int PixelSizeFor(float size, float pixelScale)
{
    // Rounds to the nearest whole pixel: size 14 at scale 1.25 gives 17.5, so 18.
    const int px = static_cast<int>(std::lround(size * pixelScale));
    return std::clamp(px, 1, Font::MaxPixelSize);
}

// A line as the half-open range [begin, end). The range may include trailing blanks, but the width
// leaves them out.
struct Run
{
    size_t begin = 0; // index into the characters
    size_t end = 0;
    float width = 0.0f;
};
} // namespace

std::vector<uint32_t> TextGenerator::DecodeUtf8(std::string_view text)
{
    std::vector<uint32_t> out;
    DecodeUtf8(text, out);
    return out;
}

void TextGenerator::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out)
{
    out.clear();
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (byte < 0x80)
        {
            code = byte;
        }
        else if ((byte & 0xE0) == 0xC0)
        {
            extra = 1;
            code = byte & 0x1F;
        }
        else if ((byte & 0xF0) == 0xE0)
        {
            extra = 2;
            code = byte & 0x0F;
        }
        else if ((byte & 0xF8) == 0xF0)
        {
            extra = 3;
            code = byte & 0x07;
        }
        else
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; valid && k <= extra; ++k)
        {
            // A sequence cut off by the end of the text or by a byte that is not a continuation
            // byte is invalid.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            // Only the lead byte is skipped, so decoding resumes at the very next byte. E2 82
            // followed by "A" yields two U+FFFD and then the "A", which is not swallowed.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
}

// The size is a parameter because best fit tries sizes other than s.fontSize. With place false,
// only the line widths and the total width and height are filled in.
void TextGenerator::Layout(const std::vector<uint32_t>& chars, const TextSettings& s, float size, bool place,
                           TextLayout& layout)
{
    // The lists are emptied, not dropped: a text laid out again reuses their room.
    layout.glyphs.clear();
    layout.lines.clear();
    layout.width = 0.0f;
    layout.height = 0.0f;
    layout.fontSize = size;
    if (!s.font || size <= 0.0f)
    {
        return;
    }
    const int pixelSize = PixelSizeFor(size, s.pixelScale);
    // Converts font pixels back to interface units, using the rounded pixel size: 14 units drawn
    // at 18 pixels give about 0.78 units per pixel.
    const float unitsPerPixel = size / static_cast<float>(pixelSize);
    const Font::Metrics metrics = s.font->GetMetrics(pixelSize);
    const float ascender = metrics.ascender * unitsPerPixel;
    const float descender = metrics.descender * unitsPerPixel;
    const float lineHeight = metrics.lineHeight * unitsPerPixel * s.lineSpacing;

    const auto advanceOf = [&](uint32_t c)
    {
        // Control characters take no width, matching the placing loop, which skips them. A tab
        // counts as four spaces.
        if (c < 0x20 && c != '\t')
        {
            return 0.0f;
        }
        const uint32_t shown = c == '\t' ? ' ' : c;
        float advance = s.font->GetGlyph(shown, pixelSize).advance * unitsPerPixel;
        return c == '\t' ? advance * 4.0f : advance;
    };

    const auto runWidth = [&](size_t begin, size_t end)
    {
        // Trailing blanks are left out so that they do not shift centred or right-aligned lines.
        while (end > begin && IsBlank(chars[end - 1]))
        {
            --end;
        }
        float width = 0.0f;
        for (size_t k = begin; k < end; ++k)
        {
            width += advanceOf(chars[k]);
        }
        return width;
    };

    // Break into lines: at "\n", and when wrapping, after the last blank (or between ideographs)
    // that keeps the line inside the rectangle; a word wider than the rectangle is cut anywhere.
    thread_local std::vector<Run> runs;
    runs.clear();
    const float maxWidth = s.rect.width;
    constexpr size_t None = static_cast<size_t>(-1);
    size_t paragraphStart = 0;
    // Runs one step past the last character to close the final paragraph. An empty string
    // therefore gives one empty line, and "a\n" gives two lines.
    for (size_t i = 0; i <= chars.size(); ++i)
    {
        if (i < chars.size() && chars[i] != '\n')
        {
            continue;
        }
        size_t end = i;
        // Drops the carriage return of a "\r\n" pair.
        if (end > paragraphStart && chars[end - 1] == '\r')
        {
            --end;
        }
        size_t lineStart = paragraphStart;
        while (true)
        {
            float width = 0.0f;
            size_t breakAt = None;
            size_t k = lineStart;
            for (; k < end; ++k)
            {
                const uint32_t c = chars[k];
                const float advance = advanceOf(c);
                if (BreaksAnywhere(c) && k > lineStart)
                {
                    breakAt = k;
                }
                // Blanks never force a break, and the first character of a line is accepted
                // however wide it is, so every pass consumes something and the loop ends. The 0.01
                // absorbs rounding when the rect is exactly as wide as the text.
                if (s.wrap && !IsBlank(c) && k > lineStart && width + advance > maxWidth + 0.01f)
                {
                    break;
                }
                width += advance;
                if (IsBlank(c) || BreaksAnywhere(c))
                {
                    breakAt = k + 1;
                }
            }
            if (k >= end)
            {
                runs.push_back({lineStart, end, runWidth(lineStart, end)});
                break;
            }
            // With every advance 1 and a width of 8, "Hello world" overflows at the "r" (index 8).
            // The last break spot is 6, after the blank, so the first line is [0, 6) with width 5
            // and the next starts at "w". Without a break spot the cut falls at the overflowing
            // character.
            const size_t cut = (breakAt != None && breakAt > lineStart) ? breakAt : k;
            runs.push_back({lineStart, cut, runWidth(lineStart, cut)});
            lineStart = cut;
            // Blanks at a wrap are swallowed, while those at the start of a paragraph stay. If
            // nothing else remains, no empty line is added.
            while (lineStart < end && IsBlank(chars[lineStart]))
            {
                ++lineStart;
            }
            if (lineStart >= end)
            {
                break;
            }
        }
        paragraphStart = i + 1;
    }

    size_t lineCount = runs.size();
    if (s.truncate && lineCount > 1)
    {
        // The first line needs ascender to descender, each further one a line height. With a rect
        // 50 high, an extent of 16 and a line height of 18, 34 / 18 adds one line, so two stay.
        // The small addend keeps a line that fits exactly from being lost to rounding.
        const float available = s.rect.height - (ascender - descender);
        const size_t fitting = available < 0.0f ? 1 : 1 + static_cast<size_t>(available / lineHeight + 1e-3f);
        lineCount = std::min(lineCount, fitting);
    }

    // The descender is negative below the baseline, hence the subtraction. Ascender 12, descender
    // -4, line height 18 and three lines give 16 + 36 = 52.
    layout.height =
        lineCount == 0 ? 0.0f : (ascender - descender) + lineHeight * static_cast<float>(lineCount - 1);
    for (size_t l = 0; l < lineCount; ++l)
    {
        layout.width = std::max(layout.width, runs[l].width);
    }
    if (!place)
    {
        for (size_t l = 0; l < lineCount; ++l)
        {
            layout.lines.push_back({runs[l].width, 0.0f, 0, 0});
        }
        return;
    }

    // Y grows upwards, so the top edge is y + height. A block 52 high, middle-aligned in a rect
    // 100 high, starts 24 below it. A block taller than the rect makes the difference negative and
    // sticks out above when middle- or lower-aligned.
    const float top = s.rect.y + s.rect.height;
    const float blockTop = top - (s.rect.height - layout.height) * VerticalFactor(s.alignment);
    for (size_t l = 0; l < lineCount; ++l)
    {
        const Run& run = runs[l];
        TextLine line;
        line.width = run.width;
        line.baseline = blockTop - ascender - lineHeight * static_cast<float>(l);
        line.firstGlyph = static_cast<int>(layout.glyphs.size());
        float pen = s.rect.x + (s.rect.width - run.width) * HorizontalFactor(s.alignment);
        for (size_t k = run.begin; k < run.end; ++k)
        {
            const uint32_t c = chars[k];
            if (c < 0x20 && c != '\t')
            {
                continue;
            }
            if (IsBlank(c))
            {
                pen += advanceOf(c);
                continue;
            }
            const Font::Glyph& glyph = s.font->GetGlyph(c, pixelSize);
            if (glyph.width > 0 && glyph.height > 0)
            {
                PlacedGlyph placed;
                // glyph.top is measured upwards from the baseline to the bitmap's top: top 10 with
                // height 12 puts the lower edge 2 pixels below the baseline.
                placed.min = {pen + static_cast<float>(glyph.left) * unitsPerPixel,
                              line.baseline + static_cast<float>(glyph.top - glyph.height) * unitsPerPixel};
                placed.max = {placed.min.x + static_cast<float>(glyph.width) * unitsPerPixel,
                              placed.min.y + static_cast<float>(glyph.height) * unitsPerPixel};
                placed.atlasX = glyph.atlasX;
                placed.atlasY = glyph.atlasY;
                placed.width = glyph.width;
                placed.height = glyph.height;
                layout.glyphs.push_back(placed);
            }
            pen += glyph.advance * unitsPerPixel;
        }
        line.glyphCount = static_cast<int>(layout.glyphs.size()) - line.firstGlyph;
        layout.lines.push_back(line);
    }
}

TextLayout TextGenerator::Generate(std::string_view text, const TextSettings& settings)
{
    TextLayout layout;
    Generate(text, settings, layout);
    return layout;
}

void TextGenerator::Generate(std::string_view text, const TextSettings& settings, TextLayout& layout)
{
    // Kept from call to call: a number that changes every frame lays out without allocating.
    thread_local std::vector<uint32_t> chars;
    thread_local TextLayout trial;
    DecodeUtf8(text, chars);
    float size = settings.fontSize;
    if (settings.bestFit && settings.font)
    {
        const auto fits = [&](int candidate)
        {
            Layout(chars, settings, static_cast<float>(candidate), false, trial);
            return trial.height <= settings.rect.height + 0.01f &&
                   (trial.width <= settings.rect.width + 0.01f);
        };
        // Keeps the range valid: at least 1, and never a maximum below the minimum.
        int lo = std::max(1, settings.minSize);
        int hi = std::max(lo, settings.maxSize);
        if (!fits(lo))
        {
            // Not even the smallest size fits, so it is used anyway.
            size = static_cast<float>(lo);
        }
        else
        {
            // Binary search over whole sizes, where lo is always known to fit. Rounding mid up is
            // what ends it: with lo 20 and hi 21, rounding down would try 20 forever. From 10 to
            // 40 with 22 the largest that fits, it tries 25, 17, 21, 23 and 22.
            while (lo < hi)
            {
                const int mid = (lo + hi + 1) / 2;
                if (fits(mid))
                {
                    lo = mid;
                }
                else
                {
                    hi = mid - 1;
                }
            }
            size = static_cast<float>(lo);
        }
    }
    Layout(chars, settings, size, true, layout);
}

glm::vec2 TextGenerator::Measure(std::string_view text, const TextSettings& settings)
{
    // Works on a copy with wrapping and truncation off, so the rect plays no part. The plain
    // fontSize is used even when best fit is on.
    TextSettings unwrapped = settings;
    unwrapped.wrap = false;
    unwrapped.truncate = false;
    thread_local std::vector<uint32_t> chars;
    thread_local TextLayout layout;
    DecodeUtf8(text, chars);
    Layout(chars, unwrapped, settings.fontSize, false, layout);
    return {layout.width, layout.height};
}
