/*
 * Holds a label's string and style and turns them into coloured quads. Reading fields and the
 * setters change the stored values and mark the vertices dirty; the mesh build then packs them
 * with Settings(), has TextGenerator lay the string out into lastLayout, and adds one quad per
 * placed glyph, sampling the shared glyph atlas. That build also records the pixel scale, which
 * the preferred sizes reuse. Digits and number signs are requested from the font ahead of need,
 * once per font size and scale.
 */
#include "engine/ui/Text.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

REGISTER_COMPONENT(Text)

Text::Text()
{
    colorValue = Color(0.196f, 0.196f, 0.196f, 1.0f);
}

// Layout() clears these lists without freeing them, so the room reserved here serves later builds
// of short texts.
void Text::Prepare()
{
    lastLayout.glyphs.reserve(8);
    lastLayout.lines.reserve(2);
}

void Text::Read(const FieldReader& in)
{
    Graphic::Read(in);
    in.Get("text", content);
    in.Get("font", fontPath);
    in.Get("fontSize", size);
    // One variable serves all four enum reads; it is used only when GetEnum returns true. The
    // casts need each name list to follow the declaration order of its enum.
    int value = 0;
    if (in.GetEnum("alignment", value, TEXT_ANCHOR_NAMES))
    {
        anchor = static_cast<TextAnchor>(value);
    }
    if (in.GetEnum("fontStyle", value, {"Normal", "Bold"}))
    {
        style = static_cast<FontStyle>(value);
    }
    in.Get("lineSpacing", spacing);
    if (in.GetEnum("horizontalOverflow", value, {"Wrap", "Overflow"}))
    {
        hOverflow = static_cast<HorizontalOverflow>(value);
    }
    if (in.GetEnum("verticalOverflow", value, {"Truncate", "Overflow"}))
    {
        vOverflow = static_cast<VerticalOverflow>(value);
    }
    in.Get("bestFit", bestFit);
    in.Get("minSize", minSize);
    in.Get("maxSize", maxSize);
    // Zero or a negative size is reported and replaced by 14, because Layout() returns nothing for
    // such a size.
    if (size <= 0.0f)
    {
        in.ReportError("fontSize", "must be above 0");
        size = 14.0f;
    }
    SetVerticesDirty();
}

void Text::SetText(std::string value)
{
    // Setting the same string again costs only the comparison and causes no rebuild, so callers
    // may do it every frame.
    if (value != content)
    {
        content = std::move(value);
        SetVerticesDirty();
    }
}

void Text::SetFontSize(float value)
{
    // A size of zero or below is ignored and the earlier one stays.
    size = value > 0.0f ? value : size;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor value)
{
    anchor = value;
    SetVerticesDirty();
}

void Text::SetFontStyle(FontStyle value)
{
    style = value;
    SetVerticesDirty();
}

void Text::SetFontPath(std::string path)
{
    fontPath = std::move(path);
    SetVerticesDirty();
}

void Text::SetLineSpacing(float value)
{
    spacing = value;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalOverflow value)
{
    hOverflow = value;
    SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalOverflow value)
{
    vOverflow = value;
    SetVerticesDirty();
}

void Text::SetBestFit(bool on, int minimum, int maximum)
{
    bestFit = on;
    minSize = minimum;
    maxSize = maximum;
    SetVerticesDirty();
}

// An explicit path that loads wins over the style, so Bold matters only when the path is empty or
// fails to load. The default font is the last resort.
Font* Text::font() const
{
    if (!fontPath.empty())
    {
        if (Font* chosen = Font::Load(fontPath))
        {
            return chosen;
        }
    }
    if (style == FontStyle::Bold)
    {
        if (Font* bold = Font::Load(Font::BoldPath))
        {
            return bold;
        }
    }
    return Font::Load(Font::DefaultPath);
}

Texture* Text::mainTexture() const
{
    return GlyphAtlas::Instance().texture();
}

TextSettings Text::Settings(const Rect& rect, float pixelScale) const
{
    TextSettings s;
    s.font = font();
    s.fontSize = size;
    s.pixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
    s.lineSpacing = spacing;
    s.alignment = anchor;
    s.wrap = hOverflow == HorizontalOverflow::Wrap;
    s.truncate = vOverflow == VerticalOverflow::Truncate;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    s.rect = rect;
    return s;
}

float Text::preferredWidth() const
{
    const RectTransform* rt = rectTransform();
    // Measure turns wrapping and truncation off, so the rect has no influence on this width; best
    // fit is not applied either.
    return TextGenerator::Measure(content, Settings(rt ? rt->rect() : Rect{}, lastPixelScale)).x;
}

float Text::preferredHeight() const
{
    const RectTransform* rt = rectTransform();
    const Rect rect = rt ? rt->rect() : Rect{};
    // Wrapped within the rect's width.
    return TextGenerator::Generate(content, Settings(rect, lastPixelScale)).height;
}

void Text::OnPrepare(float pixelScale)
{
    const RectTransform* rt = rectTransform();
    WarmNumberGlyphs(rt ? rt->rect() : Rect{}, pixelScale > 0.0f ? pixelScale : 1.0f);
}

void Text::WarmNumberGlyphs(const Rect& rect, float pixelScale)
{
    // OnPopulateMesh compares against exactly these two values, so the warming repeats only after
    // the size or the scale changes.
    numbersWarmedSize = size;
    numbersWarmedScale = pixelScale;
    TextLayout scratch;
    // The layout goes to a scratch object to leave lastLayout untouched. Measuring the widths
    // already asks the font for each character, so even those on truncated lines are covered.
    TextGenerator::Generate("0123456789+-.,%KMBT", Settings(rect, pixelScale), scratch);
}

void Text::OnPopulateMesh(UIMesh& mesh, const Rect& rect, float pixelScale)
{
    lastPixelScale = pixelScale > 0.0f ? pixelScale : 1.0f;
    // A text that shows a number shows other numbers later (the gold, a timer): the first showing
    // at a size makes every digit and sign, so a growing number rasterises nothing mid-fight. Texts
    // of pooled copies were warmed by OnPrepare already.
    if ((numbersWarmedSize != size || numbersWarmedScale != lastPixelScale) &&
        std::any_of(content.begin(), content.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        WarmNumberGlyphs(rect, lastPixelScale);
    }
    TextGenerator::Generate(content, Settings(rect, lastPixelScale), lastLayout);
    const GlyphAtlas& atlas = GlyphAtlas::Instance();
    const float w = static_cast<float>(atlas.width());
    const float h = static_cast<float>(atlas.height());
    for (const PlacedGlyph& g : lastLayout.glyphs)
    {
        // Atlas pixels become fractions of the atlas size: a glyph at x 64, 16 wide, in an atlas
        // 512 wide spans u 0.125 to 0.15625.
        const glm::vec2 uvMin{static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY) / h};
        const glm::vec2 uvMax{static_cast<float>(g.atlasX + g.width) / w,
                              static_cast<float>(g.atlasY + g.height) / h};
        mesh.AddQuad(g.min, g.max, uvMin, uvMax, colorValue);
    }
}
