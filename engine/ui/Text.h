// Text: a UTF-8 label drawn from the glyph atlas, with size, alignment, wrapping, line breaks and best fit.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

#include <string>

class Font;

class Text : public Graphic
{
public:
    enum class FontStyle
    {
        Normal,
        Bold,
    };
    enum class HorizontalOverflow
    {
        Wrap,
        Overflow,
    };
    enum class VerticalOverflow
    {
        Truncate,
        Overflow,
    };

    Text();
    void Read(const FieldReader& in) override;
    Texture* mainTexture() const override;
    bool SnapsToPixels() const override { return true; }
    // Eight glyphs with an outline's four copies.
    size_t PreparedVertices() const override { return 8 * 4 * 5; }
    // The layout's lists keep room for eight glyphs on two lines.
    void Prepare() override;

    const std::string& text() const { return content; }
    void SetText(std::string value);
    float fontSize() const { return size; }
    void SetFontSize(float value);
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor value);
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle value);
    // An asset path like "fonts/DejaVuSans"; empty picks DejaVu Sans (bold with the bold style).
    void SetFontPath(std::string path);
    Font* font() const;
    float lineSpacing() const { return spacing; }
    void SetLineSpacing(float value);
    HorizontalOverflow horizontalOverflow() const { return hOverflow; }
    void SetHorizontalOverflow(HorizontalOverflow value);
    VerticalOverflow verticalOverflow() const { return vOverflow; }
    void SetVerticalOverflow(VerticalOverflow value);
    bool resizeTextForBestFit() const { return bestFit; }
    void SetBestFit(bool on, int minSize, int maxSize);

    // The size the text needs without wrapping (interface units).
    float preferredWidth() const;
    float preferredHeight() const;
    // The layout of the last build (lines, glyph quads, the size used with best fit).
    const TextLayout& layout() const { return lastLayout; }

protected:
    void OnPopulateMesh(UIMesh& mesh, const Rect& rect, float pixelScale) override;
    bool UsesPixelScale() const override { return true; }
    // Numbers change most (damage, rewards): their glyphs go into the atlas at this text's size now.
    void OnPrepare(float pixelScale) override;

private:
    TextSettings Settings(const Rect& rect, float pixelScale) const;
    void WarmNumberGlyphs(const Rect& rect, float pixelScale);

    std::string content;
    std::string fontPath;
    float size = 14.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    FontStyle style = FontStyle::Normal;
    float spacing = 1.0f;
    HorizontalOverflow hOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow vOverflow = VerticalOverflow::Overflow;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lastPixelScale = 1.0f;
    TextLayout lastLayout;
    // The font size and scale the number glyphs were last made at (0: not yet).
    float numbersWarmedSize = 0.0f;
    float numbersWarmedScale = 0.0f;
};
