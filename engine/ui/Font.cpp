/*
 * Loads FreeType faces by asset path and keeps each for the whole run, then renders characters
 * into the shared glyph atlas the first time a size needs them. Load fills one cache of fonts, and
 * each font holds its own caches of metrics and glyphs. Cached glyphs hold only until the atlas is
 * reset, so GetGlyph compares reset counts before it uses an entry. The face has a single current
 * size, which must be set before a glyph is loaded.
 */
#include "engine/ui/Font.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace
{
// The DejaVu faces come with the system on most Linux machines (fonts-dejavu-core); the system's
// copy is used when present, so an installed game needs no copy of its own.
std::optional<std::filesystem::path> SystemFace(std::string_view path)
{
    // "fonts/DejaVuSans-Bold" becomes DejaVuSans-Bold.ttf in SystemFontDir, as substr(6) drops
    // "fonts/". A further slash or ".." is refused, which keeps the name within that folder.
    constexpr std::string_view prefix = "fonts/DejaVu";
    if (path.substr(0, prefix.size()) != prefix || path.find('/', prefix.size()) != std::string_view::npos ||
        path.find("..") != std::string_view::npos)
    {
        return std::nullopt;
    }
    std::filesystem::path file =
        std::filesystem::path(Font::SystemFontDir) / (std::string(path.substr(6)) + ".ttf");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
    {
        return file;
    }
    return std::nullopt;
}

FT_Library Library()
{
    static FT_Library library = []
    {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
        {
            Log::Error("FreeType: could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

std::map<std::string, std::unique_ptr<Font>, std::less<>>& Cache()
{
    static auto* cache = new std::map<std::string, std::unique_ptr<Font>, std::less<>>();
    return *cache;
}

float FromFixed(FT_Pos value)
{
    return static_cast<float>(value) / 64.0f;
}
} // namespace

Font::Font(std::string path, FT_FaceRec_* ftFace, std::unique_ptr<std::string> data)
    : assetPath(std::move(path)), face(ftFace), fileData(std::move(data))
{
}

Font::~Font()
{
    if (face)
    {
        FT_Done_Face(face);
    }
}

Font* Font::Load(std::string_view path)
{
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
    {
        return it->second.get();
    }
    // Failures are not cached, so each Load of a missing path tries again; this set only limits
    // the log to one line per path.
    static std::set<std::string, std::less<>> reported;
    const auto fail = [&]() -> Font*
    {
        if (reported.insert(std::string(path)).second)
        {
            Log::Error(std::string(path) + ": font missing");
        }
        return nullptr;
    };
    if (!Library())
    {
        return fail();
    }
    std::optional<std::filesystem::path> file = SystemFace(path);
    if (!file)
    {
        file = Resources::Resolve(path, {".ttf", ".otf"});
    }
    if (!file)
    {
        return fail();
    }
    // FT_New_Memory_Face does not copy the bytes. Holding the string by pointer keeps its buffer
    // at the same address when ownership moves into the Font.
    auto data = std::make_unique<std::string>();
    FT_Face face = nullptr;
    if (!Resources::ReadFile(*file, *data) || data->empty() ||
        FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(data->data()),
                           static_cast<FT_Long>(data->size()), 0, &face) != 0)
    {
        return fail();
    }
    auto font = std::unique_ptr<Font>(new Font(std::string(path), face, std::move(data)));
    Font* result = font.get();
    cache.emplace(std::string(path), std::move(font));
    return result;
}

void Font::SetSize(int pixelSize)
{
    if (currentSize != pixelSize)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        currentSize = pixelSize;
    }
}

bool Font::HasCharacter(uint32_t codepoint) const
{
    return FT_Get_Char_Index(face, codepoint) != 0;
}

Font::Metrics Font::GetMetrics(int pixelSize)
{
    if (auto it = metrics.find(pixelSize); it != metrics.end())
    {
        return it->second;
    }
    SetSize(pixelSize);
    // Unhinted design metrics scaled to the size, so that layout grows smoothly with the size.
    const float scale = static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
    Metrics m;
    // With 2048 units per em, size 32 gives a scale of 1/64, so an ascender of 1900 becomes about
    // 29.7 pixels.
    m.ascender = static_cast<float>(face->ascender) * scale;
    m.descender = static_cast<float>(face->descender) * scale;
    m.lineHeight = static_cast<float>(face->height) * scale;
    metrics.emplace(pixelSize, m);
    return m;
}

// The reference points into glyphs, which a later call may clear after an atlas reset, so it must
// not be kept across calls.
const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize)
{
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    if (atlasResets != atlas.resetCount())
    {
        glyphs.clear();
        atlasResets = atlas.resetCount();
    }
    // The size fills the upper 32 bits and the character the lower, so 'A' at 20 and at 21 pixels
    // are separate entries.
    const uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = glyphs.find(key); it != glyphs.end())
    {
        return it->second;
    }
    SetSize(pixelSize);
    Glyph glyph;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    glyph.missing = index == 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
    {
        const FT_GlyphSlot slot = face->glyph;
        // linearHoriAdvance is 16.16 fixed point: 819200 / 65536 = 12.5 pixels.
        glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        // A space has no bitmap: it takes no atlas room but keeps its advance.
        if (glyph.width > 0 && glyph.height > 0)
        {
            int x = 0;
            int y = 0;
            if (!atlas.Reserve(glyph.width, glyph.height, x, y))
            {
                // The atlas was full and has been cleared: every cached glyph is gone.
                glyphs.clear();
                atlasResets = atlas.resetCount();
                // The second try meets an empty atlas. If it fails as well, the zero width skips
                // the write, and the glyph still advances the pen.
                if (!atlas.Reserve(glyph.width, glyph.height, x, y))
                {
                    glyph.width = glyph.height = 0;
                }
            }
            if (glyph.width > 0)
            {
                glyph.atlasX = x;
                glyph.atlasY = y;
                atlas.Write(x, y, glyph.width, glyph.height, slot->bitmap.buffer, slot->bitmap.pitch);
            }
        }
    }
    else
    {
        // Falls back to half the em: at size 20, 20 * 64 / 64 * 0.5 = 10 pixels. The failed glyph
        // is cached like the others, so it is not tried again until a reset.
        glyph.advance = FromFixed(face->size->metrics.x_ppem * 64) * 0.5f;
    }
    return glyphs.emplace(key, glyph).first->second;
}
