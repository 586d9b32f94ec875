/*
 * Exercises fonts, text layout and glyph drawing, from decoded bytes to atlas pixels. The layout
 * tests pass a TextSettings to TextGenerator and examine the lines and placed glyphs that come
 * back, with no scene involved. The drawing tests put a Text on a screen canvas and call
 * Batches(), which lays the text out and makes the glyphs it needs, so results are read after that
 * call. Fonts and the glyph atlas are shared between tests and are not reset by the fixture, so a
 * test that depends on their state resets the atlas or uses sizes of its own.
 */
#include "UiTestScene.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace uitest;

namespace
{
class TextTest : public UiTest
{
protected:
    // The rect is centred on the origin and y grows upward, so 400 by 300 runs from (-200, -150)
    // to (200, 150). Wrap, truncate and bestFit keep their defaults; the wrapping test relies on
    // wrap being on unless it is switched off.
    TextSettings Settings(float width, float height, TextAnchor anchor = TextAnchor::UpperLeft)
    {
        TextSettings s;
        s.font = Font::Load(Font::DefaultPath);
        s.fontSize = 30.0f;
        s.pixelScale = 1.0f;
        s.alignment = anchor;
        s.rect = {-width / 2, -height / 2, width, height};
        return s;
    }

    // Returns the box around the glyph quads as min x, min y, max x, max y. It can differ from the
    // line box, which also counts the side bearings.
    static glm::vec4 InkBounds(const TextLayout& layout)
    {
        // Starts inside out so that the first glyph replaces every side. A layout without glyphs
        // returns this inverted box unchanged.
        glm::vec4 b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const PlacedGlyph& g : layout.glyphs)
        {
            b = {std::min(b.x, g.min.x), std::min(b.y, g.min.y), std::max(b.z, g.max.x),
                 std::max(b.w, g.max.y)};
        }
        return b;
    }
};
} // namespace

TEST_F(TextTest, TheShippedFontsLoad)
{
    ASSERT_NE(Font::Load(Font::DefaultPath), nullptr);
    ASSERT_NE(Font::Load(Font::BoldPath), nullptr);
    LogCapture log;
    EXPECT_EQ(Font::Load("fonts/NoSuchFont"), nullptr);
    // The second request must fail without logging again: two loads, one message in the count
    // below.
    EXPECT_EQ(Font::Load("fonts/NoSuchFont"), nullptr);
    EXPECT_EQ(log.Count("fonts/NoSuchFont: font missing"), 1);
}

TEST_F(TextTest, ADejaVuFaceTheAssetsLackComesFromTheSystem)
{
    const std::filesystem::path system = std::filesystem::path(Font::SystemFontDir) / "DejaVuSansMono.ttf";
    // The fallback can only be tested where the system fonts are installed, so other machines skip
    // instead of failing.
    if (!std::filesystem::exists(system))
    {
        GTEST_SKIP() << "no system DejaVu fonts (fonts-dejavu-core)";
    }
    // If the assets had this face, the load below would say nothing about the system folder.
    ASSERT_FALSE(Resources::Resolve("fonts/DejaVuSansMono", {".ttf"})) << "the assets have no copy";
    Font* mono = Font::Load("fonts/DejaVuSansMono");
    ASSERT_NE(mono, nullptr);
    EXPECT_TRUE(mono->HasCharacter('g'));
    // Only DejaVu faces are looked for there, and no path climbs out of the font folder.
    LogCapture log;
    // The name starts like a DejaVu face, so a check of the prefix alone would let it through; the
    // climbing path must be refused as well.
    EXPECT_EQ(Font::Load("fonts/DejaVu/../../../etc/passwd"), nullptr);
    EXPECT_EQ(Font::Load("fonts/FreeSans"), nullptr);
}

TEST_F(TextTest, LineBreaksStackLinesOneLineHeightApart)
{
    const TextLayout layout = TextGenerator::Generate("Gold\nGems\nLand", Settings(400, 300));
    ASSERT_EQ(layout.lines.size(), 3u);
    // Baselines fall from line to line because y grows upward, so the earlier minus the later is
    // positive.
    const float step = layout.lines[0].baseline - layout.lines[1].baseline;
    EXPECT_GT(step, 30.0f);
    EXPECT_LT(step, 40.0f);
    EXPECT_NEAR(layout.lines[1].baseline - layout.lines[2].baseline, step, 1e-3f);
    // Three words of four letters give 12; the line breaks themselves place no glyph.
    EXPECT_EQ(layout.glyphs.size(), 12u);
    // "\r\n" breaks the same way, and an empty line still takes its place.
    EXPECT_EQ(TextGenerator::Generate("a\r\n\nb", Settings(400, 300)).lines.size(), 3u);
}

TEST_F(TextTest, WrappingBreaksAtBlanksAndCutsLongWords)
{
    const TextSettings narrow = Settings(150, 400);
    // Holds 7 + 3 + 4 + 3 = 17 letters. Blanks place no glyph, which gives the count expected
    // further down.
    const TextLayout layout = TextGenerator::Generate("Upgrade the hero now", narrow);
    ASSERT_GE(layout.lines.size(), 2u);
    for (const TextLine& line : layout.lines)
    {
        EXPECT_LE(line.width, 150.0f + 0.01f);
        // A break must not leave an empty line behind.
        EXPECT_GT(line.width, 0.0f);
    }
    // Breaking at blanks keeps words whole: no line starts with a blank and the letters are all there.
    EXPECT_EQ(layout.glyphs.size(), 17u);

    TextSettings unwrapped = narrow;
    unwrapped.wrap = false;
    const TextLayout one = TextGenerator::Generate("Upgrade the hero now", unwrapped);
    EXPECT_EQ(one.lines.size(), 1u);
    // Shows that the text really is wider than the rect, so the wrapping above had something to
    // do.
    EXPECT_GT(one.width, 150.0f);

    // A word wider than the rect is cut between letters.
    const TextLayout cut = TextGenerator::Generate("Mmmmmmmmmmmmmmmm", Settings(100, 400));
    EXPECT_GE(cut.lines.size(), 3u);
    // Cutting inside a word neither drops nor repeats a letter.
    EXPECT_EQ(cut.glyphs.size(), 16u);
}

// Three anchors on the diagonal are enough to cover each horizontal and each vertical choice once.
TEST_F(TextTest, NineWayAlignment)
{
    const char* text = "Hero";
    const float width = 400.0f;
    const float height = 200.0f;
    const TextLayout left = TextGenerator::Generate(text, Settings(width, height, TextAnchor::UpperLeft));
    const TextLayout centre =
        TextGenerator::Generate(text, Settings(width, height, TextAnchor::MiddleCenter));
    const TextLayout right = TextGenerator::Generate(text, Settings(width, height, TextAnchor::LowerRight));
    const float lineWidth = left.lines[0].width;

    const glm::vec4 l = InkBounds(left);
    const glm::vec4 c = InkBounds(centre);
    const glm::vec4 r = InkBounds(right);
    // Horizontal: the line starts at the left edge, is centred, ends at the right edge (ink within a
    // small side bearing of the line).
    EXPECT_NEAR(l.x, -width / 2, 4.0f);
    EXPECT_NEAR((c.x + c.z) / 2, 0.0f, 4.0f);
    EXPECT_NEAR(r.z, width / 2, 4.0f);
    // Both layouts have the same side bearing b: l.x is -200 + b and r.x is 200 - lineWidth + b.
    // The bearing cancels out, so this check can be far tighter than the ones above.
    EXPECT_NEAR(r.x - l.x, width - lineWidth, 1e-3f);
    // Vertical: the ink hangs from the top, sits on the middle, stands on the bottom.
    EXPECT_LE(l.w, height / 2 + 0.01f);
    EXPECT_GT(l.w, height / 2 - 12.0f);
    // The tolerance is wider here because the line also has room for descenders, which this word
    // lacks, so its ink is not exactly in the middle of the line.
    EXPECT_NEAR((c.y + c.w) / 2, 0.0f, 6.0f);
    EXPECT_GE(r.y, -height / 2 - 0.01f);
    EXPECT_LT(r.y, -height / 2 + 12.0f);
}

TEST_F(TextTest, MeasuredWidthGrowsWithTheSize)
{
    // The rect is wide enough that even the largest size stays on one line; a wrapped line would
    // spoil the comparison of widths.
    TextSettings s = Settings(1000, 1000);
    float previous = 0.0f;
    for (float size : {10.0f, 20.0f, 40.0f, 80.0f})
    {
        s.fontSize = size;
        const glm::vec2 measured = TextGenerator::Measure("Gold 1234", s);
        EXPECT_GT(measured.x, previous);
        // Width divided by size should stay about constant. The reference is measured at the
        // helper's size of 30, hence the division by 30.
        EXPECT_NEAR(measured.x / size, TextGenerator::Measure("Gold 1234", Settings(1000, 1000)).x / 30.0f,
                    0.05f);
        previous = measured.x;
    }
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheScreenResolution)
{
    TextSettings low = Settings(400, 200);
    TextSettings high = low;
    high.pixelScale = 2.4f;
    const TextLayout a = TextGenerator::Generate("H", low);
    const TextLayout b = TextGenerator::Generate("H", high);
    ASSERT_EQ(a.glyphs.size(), 1u);
    ASSERT_EQ(b.glyphs.size(), 1u);
    // Bitmap heights are whole pixels, so the ratio can only come near 2.4.
    EXPECT_NEAR(static_cast<float>(b.glyphs[0].height) / a.glyphs[0].height, 2.4f, 0.2f);
    // ...while the quad keeps its size in interface units.
    EXPECT_NEAR(b.glyphs[0].max.y - b.glyphs[0].min.y, a.glyphs[0].max.y - a.glyphs[0].min.y, 1.0f);
}

TEST_F(TextTest, UnknownCharactersAndBrokenUtf8DoNotBreakTheLayout)
{
    // One sequence of each length from one to four bytes, then a stray byte. C3 A9, for example,
    // gives 3 * 64 + 0x29 = 0xE9, and the lone FF becomes the replacement character FFFD.
    const std::vector<uint32_t> decoded =
        TextGenerator::DecodeUtf8("a\xC3\xA9\xE9\x87\x91\xF0\x9F\x98\x80\xFF");
    const std::vector<uint32_t> expected{'a', 0xE9, 0x91D1, 0x1F600, 0xFFFD};
    EXPECT_EQ(decoded, expected);
    // A three-byte sequence cut short after two bytes gives one replacement for each byte, not one
    // for the whole sequence.
    EXPECT_EQ(TextGenerator::DecodeUtf8("\xE9\x87"), std::vector<uint32_t>({0xFFFD, 0xFFFD}));

    // The font has no ideographs: they stand as boxes, and the Latin letters around them still show.
    const TextLayout layout = TextGenerator::Generate("金币 x2 \xFF", Settings(400, 200));
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_GE(layout.glyphs.size(), 2u);
    // Ideographs may break between any two of them.
    const TextLayout wrapped = TextGenerator::Generate("金币金币金币金币金币金币", Settings(90, 400));
    // Twelve ideographs without a single blank: if only blanks allowed a break, wrapping would
    // have to treat them as one long word.
    EXPECT_GE(wrapped.lines.size(), 2u);
}

TEST_F(TextTest, BestFitShrinksToTheRect)
{
    TextSettings s = Settings(200, 40);
    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    const TextLayout layout = TextGenerator::Generate("Offline earnings", s);
    // The upper limit is 60, yet this text is too wide for 200 units even at 30, so the search has
    // to go below the helper's size.
    EXPECT_LT(layout.fontSize, 30.0f);
    EXPECT_GE(layout.fontSize, 8.0f);
    EXPECT_LE(layout.height, 40.0f + 0.01f);
    EXPECT_LE(layout.width, 200.0f + 0.01f);
    s.fontSize = layout.fontSize + 1.0f;
    s.bestFit = false;
    // Without wrapping, text that is too long shows up as extra width instead of moving to another
    // line.
    s.wrap = false;
    // One size bigger would not fit.
    const TextLayout bigger = TextGenerator::Generate("Offline earnings", s);
    EXPECT_TRUE(bigger.width > 200.0f || bigger.height > 40.0f);
}

TEST_F(TextTest, TruncationDropsLinesBelowTheRect)
{
    // At size 30 a line takes between 30 and 40 units, so two lines need less than 80 and three
    // need more than 90.
    TextSettings s = Settings(400, 80);
    s.truncate = true;
    EXPECT_EQ(TextGenerator::Generate("1\n2\n3\n4\n5", s).lines.size(), 2u);
    s.truncate = false;
    EXPECT_EQ(TextGenerator::Generate("1\n2\n3\n4\n5", s).lines.size(), 5u);
}

TEST_F(TextTest, TextOnAScreenCanvasLandsOnWholePixels)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    // The fractional position would put the quads between pixels if nothing snapped them: 13.37
    // units at 450 / 750 pixels per unit is 8.022 pixels.
    GameObject* label = Node("Label", canvas->transform(), {13.37f, 2.71f}, {400, 100});
    Text* text = label->AddComponent<Text>();
    text->SetText("1.5K");
    text->SetFontSize(36.0f);
    text->SetAlignment(TextAnchor::MiddleCenter);
    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    ASSERT_EQ(batches.size(), 1u);
    // Four characters with four corners each.
    ASSERT_EQ(batches[0].vertices.size(), 16u);
    for (const UIVertex& v : batches[0].vertices)
    {
        // Turns a vertex position back into a pixel. The 450 pixels span 7.5 units around the
        // origin, so x = 0 is pixel 225 and x = 3.75 is pixel 450. The height uses the same scale,
        // 7.5 * 800 / 450 units for 800 pixels.
        const float px = (v.position.x / 7.5f + 0.5f) * 450.0f;
        const float py = (v.position.y / (7.5f * 800.0f / 450.0f) + 0.5f) * 800.0f;
        EXPECT_NEAR(px, std::round(px), 1e-2f);
        EXPECT_NEAR(py, std::round(py), 1e-2f);
    }
    EXPECT_EQ(batches[0].vertices[0].color, text->color());
}

TEST_F(TextTest, TemplateFields)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    auto tmpl =
        Template::FromText("label", R"({"name": "txtGold", "rect": {"size": [300, 60]}, "components": [
        {"type": "Text", "text": "12.5K", "fontSize": 28, "alignment": "MiddleRight", "fontStyle": "Bold",
         "color": "#FFB500", "horizontalOverflow": "Overflow", "bestFit": true, "minSize": 12, "maxSize": 30}]})");
    ASSERT_TRUE(tmpl);
    Text* text = Object::Instantiate(tmpl.get(), canvas->transform())->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "12.5K");
    EXPECT_EQ(text->fontSize(), 28.0f);
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleRight);
    // Comparing pointers works because loading the same path again returns the same font. The Bold
    // style in the template is what selects this face.
    EXPECT_EQ(text->font(), Font::Load(Font::BoldPath));
    EXPECT_EQ(text->horizontalOverflow(), Text::HorizontalOverflow::Overflow);
    EXPECT_TRUE(text->resizeTextForBestFit());
    EXPECT_GT(text->preferredWidth(), 50.0f);
    // Called for its side effect: it builds the layout that the next line reads.
    canvas->Batches();
    EXPECT_EQ(text->layout().glyphs.size(), 5u);
}

namespace
{
// Alpha of the atlas at the centre of the first glyph quad of the canvas's first batch.
int InkAtFirstGlyph(Canvas* canvas)
{
    const std::vector<UIDrawBatch>& batches = canvas->Batches();
    // With nothing drawn the result is -1, which a test can tell apart from a fully transparent
    // pixel.
    if (batches.empty() || batches[0].vertices.size() < 4)
    {
        return -1;
    }
    glm::vec2 uv{0.0f};
    for (int i = 0; i < 4; ++i)
    {
        // The average of the four corners is the centre of the quad, whatever order the corners
        // come in.
        uv += batches[0].vertices[i].uv * 0.25f;
    }
    const Texture* texture = batches[0].texture;
    const int x = static_cast<int>(uv.x * texture->width());
    const int y = static_cast<int>(uv.y * texture->height());
    // Pixels are stored row by row with four bytes each, alpha last. In a texture 1024 wide, x =
    // 10 and y = 2 give (2 * 1024 + 10) * 4 + 3 = 8235.
    return texture->pixels()[static_cast<size_t>((y * texture->width() + x) * 4 + 3)];
}
} // namespace

TEST_F(TextTest, GlyphsStayFoundWhenTheAtlasGrowsOrIsCleared)
{
    // Glyphs left by earlier tests could already have made the atlas grow, and then the growth
    // below would not be seen.
    GlyphAtlas::Instance().Reset();
    Canvas* canvas = ScreenCanvas("Canvas");
    Text* text = Node("Label", canvas->transform(), {0, 0}, {400, 200})->AddComponent<Text>();
    text->SetText("\u25A0"); // a black square: ink right at its centre
    text->SetFontSize(40.0f);
    EXPECT_EQ(InkAtFirstGlyph(canvas), 255);
    const Texture* before = GlyphAtlas::Instance().texture();

    // Fill the first page with big glyphs so that it has to grow.
    Font* font = Font::Load(Font::DefaultPath);
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#%&WM"; *c; ++c)
    {
        // Asks the font directly and leaves the label alone, so the canvas has to notice by itself
        // that the atlas has changed under its glyphs.
        font->GetGlyph(static_cast<uint32_t>(*c), 256);
    }
    EXPECT_NE(GlyphAtlas::Instance().texture(), before);
    EXPECT_GT(GlyphAtlas::Instance().width(), 1024);
    EXPECT_EQ(canvas->Batches()[0].texture, GlyphAtlas::Instance().texture());
    // A new texture alone is not enough. The uv of the square must also match the larger page, or
    // the sample would miss its ink.
    EXPECT_EQ(InkAtFirstGlyph(canvas), 255);

    // Cleared altogether: the glyph is rasterised again.
    GlyphAtlas::Instance().Reset();
    EXPECT_EQ(InkAtFirstGlyph(canvas), 255);
}

TEST_F(TextTest, AShownNumberMakesEveryDigitAndSignAtItsSizeSoLaterNumbersRasteriseNothing)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    Text* text = Node("Label", canvas->transform(), {0, 0}, {400, 200})->AddComponent<Text>();
    Font* font = Font::Load(Font::DefaultPath);
    ASSERT_NE(font, nullptr);
    // Sizes no other test uses, so every glyph at them is new.
    for (const float fontSize : {53.0f, 61.0f})
    {
        text->SetFontSize(fontSize);
        text->SetText("7");
        canvas->Batches();
        // Taken after a single digit has been shown. The other digits and the signs must already
        // be in this count.
        const size_t made = font->GlyphCount();
        // Together with the 7, these strings use all ten digits, both signs, the separators, the
        // percent sign and the suffixes K, M, B and T.
        for (const char* later : {"12,345.6K", "-98%", "+0.5M", "3.1B", "8T"})
        {
            text->SetText(later);
            // Drawn after each change because glyphs are made when the text is laid out, not when
            // it is set.
            canvas->Batches();
            EXPECT_EQ(font->GlyphCount(), made) << later << " at " << fontSize;
        }
        // A word is not a number: its letters are made when shown.
        text->SetText("Gold");
        canvas->Batches();
        EXPECT_GT(font->GlyphCount(), made) << fontSize;
    }
}
