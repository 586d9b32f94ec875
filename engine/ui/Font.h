// Font: a FreeType face whose glyphs are rasterised on demand, at the pixel size asked, into the glyph atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct FT_FaceRec_;

class Font
{
public:
    struct Glyph
    {
        float advance = 0.0f; // pixels at the size it was made for (unhinted, fractional)
        int left = 0;         // bitmap offset from the pen, pixels
        int top = 0;          // bitmap top above the baseline, pixels
        int width = 0;
        int height = 0;
        int atlasX = 0; // slot in the glyph atlas (pixels, bottom-left)
        int atlasY = 0;
        bool missing = false; // the face has no such character; the box glyph stands in
    };
    struct Metrics
    {
        float ascender = 0.0f;  // pixels above the baseline
        float descender = 0.0f; // pixels below (negative)
        float lineHeight = 0.0f;
    };

    // "fonts/DejaVuSans" -> assets/fonts/DejaVuSans.ttf; cached for the whole run. The DejaVu faces
    // come from the system's font folder when it has them. A missing or unreadable font logs
    // "<path>: font missing" once and gives nullptr.
    static Font* Load(std::string_view path);
    static constexpr std::string_view DefaultPath = "fonts/DejaVuSans";
    static constexpr std::string_view BoldPath = "fonts/DejaVuSans-Bold";
    static constexpr std::string_view SystemFontDir = "/usr/share/fonts/truetype/dejavu";

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return assetPath; }
    // The glyph of a character at a pixel size, rasterised into the atlas on first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    Metrics GetMetrics(int pixelSize);
    bool HasCharacter(uint32_t codepoint) const;
    // Glyphs rasterised so far, every size together.
    size_t GlyphCount() const { return glyphs.size(); }

    static constexpr int MaxPixelSize = 256;

private:
    Font(std::string assetPath, FT_FaceRec_* face, std::unique_ptr<std::string> data);
    void SetSize(int pixelSize);

    std::string assetPath;
    FT_FaceRec_* face = nullptr;
    std::unique_ptr<std::string> fileData; // FreeType reads the face from memory for its whole life
    int currentSize = 0;
    uint64_t atlasResets = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<int, Metrics> metrics;
};
