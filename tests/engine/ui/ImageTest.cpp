/*
 * Checks the meshes that an Image generates for its fill methods, nine-slice borders, aspect
 * handling and rounded shape, and the fields it reads from a template. The fixture holds a 200 x
 * 100 image centred on its pivot and a 32 x 32 sprite that a test assigns only when it needs one.
 * A test changes settings through the setters and then asks for Mesh(), so it also relies on the
 * mesh following each change. The last test compares a long-used image with a fresh one to catch
 * outline data kept past its time.
 */
#include "UiTestScene.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace uitest;

namespace
{
class ImageTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        canvas = ScreenCanvas("Canvas");
        // 200 x 100 centred on its pivot: x -100..100, y -50..50.
        image = ImageNode("Image", canvas->transform(), {0, 0}, {200, 100});
        sprite.texture = &texture;
        sprite.size = {32.0f, 32.0f};
    }

    // Goes through the indices rather than the vertex list, so vertices that no triangle uses
    // don't widen the box. The result is min x, min y, max x, max y. A mesh without indices
    // returns the starting values, an inside-out box of 1e9 and -1e9, so callers must deal with
    // the empty case first.
    static glm::vec4 Bounds(const UIMesh& mesh)
    {
        glm::vec4 b{1e9f, 1e9f, -1e9f, -1e9f};
        for (uint32_t index : mesh.indices)
        {
            const glm::vec3& p = mesh.vertices[index].position;
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
        return b;
    }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
    // Declared before the sprite, which points at it, so it is destroyed after it.
    Texture texture{32, 32};
    Sprite sprite;
};

struct FillCase
{
    Image::FillMethod method;
    // Its meaning depends on the method. In the cases below, 0 and 1 are left and right for
    // Horizontal, bottom and top for Vertical; for Radial360, 0, 1 and 2 start at the bottom,
    // right and top.
    int origin;
    float amount;
    glm::vec4 bounds; // min x, min y, max x, max y of what is drawn (unused when nothing is)
};
} // namespace

TEST_F(ImageTest, FilledGeometryCoversTheFillAmountOfTheRect)
{
    using M = Image::FillMethod;
    // For example, Horizontal from origin 0 at 0.25 covers 50 of the 200 units, so x runs from
    // -100 to -50 over the full height.
    const FillCase cases[] = {
        {M::Horizontal, 0, 0.0f, {}},
        {M::Horizontal, 0, 0.5f, {-100, -50, 0, 50}},
        {M::Horizontal, 1, 0.5f, {0, -50, 100, 50}},
        {M::Horizontal, 0, 1.0f, {-100, -50, 100, 50}},
        {M::Horizontal, 0, 0.25f, {-100, -50, -50, 50}},
        {M::Vertical, 0, 0.0f, {}},
        {M::Vertical, 0, 0.5f, {-100, -50, 100, 0}},
        {M::Vertical, 1, 0.5f, {-100, 0, 100, 50}},
        {M::Vertical, 1, 1.0f, {-100, -50, 100, 50}},
        {M::Radial360, 0, 0.0f, {}},
        {M::Radial360, 0, 0.5f, {-100, -50, 0, 50}},  // from the bottom, clockwise: the left half
        {M::Radial360, 2, 0.5f, {0, -50, 100, 50}},   // from the top: the right half
        {M::Radial360, 1, 0.5f, {-100, -50, 100, 0}}, // from the right: the bottom half
        {M::Radial360, 0, 0.25f, {-100, -50, 0, 0}},  // a quarter: the lower-left quadrant
        {M::Radial360, 0, 1.0f, {-100, -50, 100, 50}},
    };
    // Set once for the whole table; the loop then reuses the same image, so a mesh left over from
    // the previous case would fail the next one.
    image->SetType(Image::Type::Filled);
    for (const FillCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << " amount " << c.amount);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        const UIMesh& mesh = image->Mesh(1.0f);
        // Area and bounds work together: the area alone would accept the right amount in the wrong
        // place, and the bounds alone would accept a shape with a piece missing.
        EXPECT_NEAR(mesh.Area(), 200.0f * 100.0f * c.amount, 1.0f);
        if (c.amount == 0.0f)
        {
            EXPECT_TRUE(mesh.Empty());
            // There is no triangle to measure, and Bounds() would only return its starting values.
            continue;
        }
        const glm::vec4 b = Bounds(mesh);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
        EXPECT_NEAR(b.z, c.bounds.z, 1e-3f);
        EXPECT_NEAR(b.w, c.bounds.w, 1e-3f);
    }
}

// The sweep is measured so that an eighth turn ends at a corner even when the rect isn't square. A
// plain 45 degree ray from the centre of this 200 x 100 rect would leave through the top edge at x
// = 50. Here the filled part is the triangle (0, 0), (0, 50), (100, 50), whose area is 2500,
// exactly an eighth of 20000.
TEST_F(ImageTest, RadialFillReachesACornerAtAnEighthWhateverTheShape)
{
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(2); // top, clockwise: towards the top-right corner
    image->SetFillAmount(0.125f);
    const UIMesh& mesh = image->Mesh(1.0f);
    const glm::vec4 b = Bounds(mesh);
    EXPECT_NEAR(b.z, 100.0f, 1e-3f);
    // The lowest point is the centre of the rect, as the sweep hasn't passed the corner yet.
    EXPECT_NEAR(b.y, 0.0f, 1e-3f);
    EXPECT_NEAR(mesh.Area(), 0.125f * 20000.0f, 1.0f);
    image->SetFillClockwise(false); // towards the top-left corner instead
    EXPECT_NEAR(Bounds(image->Mesh(1.0f)).x, -100.0f, 1e-3f);
}

TEST_F(ImageTest, FillUvsFollowTheSprite)
{
    sprite.uvRect = {0.5f, 0.0f, 1.0f, 0.5f};
    image->SetSprite(&sprite);
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillAmount(0.5f);
    float maxU = 0.0f;
    for (const UIVertex& v : image->Mesh(1.0f).vertices)
    {
        maxU = std::max(maxU, v.uv.x);
    }
    // The sprite's u range runs from 0.5 to 1, so half a fill ends at 0.5 + 0.5 * 0.5 = 0.75.
    // Texture coordinates are cut off along with the geometry, not squeezed into the filled part.
    EXPECT_NEAR(maxU, 0.75f, 1e-5f);
}

TEST_F(ImageTest, NineSliceKeepsBordersAndStretchesTheMiddle)
{
    sprite.border = {8.0f, 4.0f, 8.0f, 12.0f}; // left, bottom, right, top
    image->SetSprite(&sprite);
    image->SetType(Image::Type::Sliced);
    const UIMesh& mesh = image->Mesh(1.0f);
    // A 4 x 4 grid of shared vertices, stored row by row from the bottom left. The assert guards
    // the loop below, which indexes all sixteen. The 54 indices are nine quads of two triangles.
    ASSERT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.indices.size(), 54u);
    const float xs[4] = {-100, -92, 92, 100};
    const float ys[4] = {-50, -46, 38, 50};
    // Borders divided by the 32-unit sprite: 8 / 32 = 0.25 and 24 / 32 = 0.75 across, 4 / 32 =
    // 0.125 and 20 / 32 = 0.625 upwards. The positions keep the borders at their own size, so only
    // the middle stretches.
    const float us[4] = {0, 0.25f, 0.75f, 1};
    const float vs[4] = {0, 0.125f, 0.625f, 1};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const UIVertex& v = mesh.vertices[y * 4 + x];
            EXPECT_NEAR(v.position.x, xs[x], 1e-4f) << x << "," << y;
            EXPECT_NEAR(v.position.y, ys[y], 1e-4f) << x << "," << y;
            EXPECT_NEAR(v.uv.x, us[x], 1e-5f);
            EXPECT_NEAR(v.uv.y, vs[y], 1e-5f);
        }
    }
    image->SetFillCenter(false);
    // Leaving out the centre quad takes away its six indices.
    EXPECT_EQ(image->Mesh(1.0f).indices.size(), 48u);

    // Smaller than its borders: both sides shrink in proportion and meet.
    image->rectTransform()->SetSizeDelta({10.0f, 100.0f});
    const UIMesh& tight = image->Mesh(1.0f);
    // The borders want 8 + 8 = 16 units but the rect is 10 wide, so both scale by 10 / 16 to 5 and
    // the two inner columns meet at x = 0.
    EXPECT_NEAR(tight.vertices[1].position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tight.vertices[2].position.x, 0.0f, 1e-4f);

    // Twice the sprite pixels per unit: borders half as wide.
    image->rectTransform()->SetSizeDelta({200.0f, 100.0f});
    image->SetPixelsPerUnitMultiplier(2.0f);
    // The 8-unit border becomes 4, so the first inner column is at -100 + 4.
    EXPECT_NEAR(image->Mesh(1.0f).vertices[1].position.x, -96.0f, 1e-4f);
}

TEST_F(ImageTest, PreserveAspectAndNativeSize)
{
    sprite.size = {64.0f, 32.0f};
    image->SetSprite(&sprite);
    image->SetPreserveAspect(true);
    image->rectTransform()->SetSizeDelta({100.0f, 100.0f});
    // A 2:1 sprite in a 100 x 100 rect is limited by the width: it draws 100 x 50, while the rect
    // itself stays as it is.
    const glm::vec4 b = Bounds(image->Mesh(1.0f));
    EXPECT_NEAR(b.z - b.x, 100.0f, 1e-4f);
    EXPECT_NEAR(b.w - b.y, 50.0f, 1e-4f);
    image->SetNativeSize();
    EXPECT_NEAR(image->rectTransform()->rect().width, 64.0f, 1e-4f);
    EXPECT_NEAR(image->rectTransform()->rect().height, 32.0f, 1e-4f);
}

// Adds up the fully opaque triangles and compares the total with the exact area of a rounded rect.
// Border and fill must meet without overlapping, because a doubly covered strip would be counted
// twice.
TEST_F(ImageTest, RoundedRectangleStaysInsideItsRectAndRoundsTheCorners)
{
    image->SetShape(Image::Shape::RoundedRect);
    image->SetCornerRadius(20.0f);
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    image->SetBorderWidth(4.0f);
    image->SetBorderColor({1.0f, 1.0f, 1.0f, 1.0f});
    const UIMesh& mesh = image->Mesh(1.0f);
    float opaqueArea = 0.0f;
    bool fillColour = false;
    bool borderColour = false;
    // Writing the bound as i + 2 < size avoids subtracting from an unsigned size, which would wrap
    // around for an empty mesh.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const UIVertex& a = mesh.vertices[mesh.indices[i]];
        const UIVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const UIVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Fringe triangles fade to zero alpha at one or more vertices, so this leaves them out of
        // the area.
        if (a.color.a == 1.0f && b.color.a == 1.0f && c.color.a == 1.0f)
        {
            // Half the cross product of two edges; the absolute value makes the result independent
            // of the winding.
            opaqueArea += std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                   (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
                          0.5f;
        }
        fillColour = fillColour || a.color == Color(0.2f, 0.4f, 0.6f, 1.0f);
        borderColour = borderColour || a.color == Color::White();
    }
    EXPECT_TRUE(fillColour);
    EXPECT_TRUE(borderColour);
    // A rect with corners of radius r loses (4 - pi) r^2 to the rounding.
    const float expected = 200.0f * 100.0f - (4.0f - 3.14159265f) * 400.0f;
    EXPECT_NEAR(opaqueArea, expected, expected * 0.005f);
    // Opaque parts stay inside the rect; only the fading one-pixel fringe goes past it.
    for (const UIVertex& v : mesh.vertices)
    {
        if (v.color.a > 0.0f)
        {
            EXPECT_LE(std::abs(v.position.x), 100.0f + 1e-3f);
            EXPECT_LE(std::abs(v.position.y), 50.0f + 1e-3f);
        }
        else
        {
            EXPECT_LE(std::abs(v.position.x), 101.0f + 1e-3f);
        }
    }
    // The corner itself is cut away.
    for (const UIVertex& v : mesh.vertices)
    {
        // The arc's centre is at (80, 30), and (95, 45) is already about 21.2 from it, more than
        // the radius of 20, so nothing visible may lie further into the corner.
        EXPECT_FALSE(v.position.x > 95.0f && v.position.y > 45.0f && v.color.a > 0.0f);
    }
}

TEST_F(ImageTest, TemplateFieldsAndAMissingSprite)
{
    // Must exist before the template is read, so that the error about the sprite is captured
    // whenever it is logged.
    LogCapture log;
    auto tmpl = Template::FromText("panel", R"({"name": "Panel", "rect": {"size": [120, 60]}, "components": [
        {"type": "Image", "sprite": "Atlas/UI/no_such_sprite", "color": "#FF000080",
         "shape": "RoundedRect", "cornerRadius": 12, "borderWidth": 2, "borderColor": "#FFFFFF",
         "fillMethod": "Vertical", "fillOrigin": "Top", "fillAmount": 0.4, "raycastTarget": false}]})");
    ASSERT_TRUE(tmpl);
    GameObject* copy = Object::Instantiate(tmpl.get(), canvas->transform());
    Image* read = copy->GetComponent<Image>();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "panel.json: /components/0/sprite: no sprite \"Atlas/UI/no_such_sprite\""))
        << log.Dump();
    // The missing sprite costs only the sprite: the component is still created, the remaining
    // fields are read, and the mesh at the end is not empty.
    EXPECT_EQ(read->sprite(), nullptr);
    EXPECT_NEAR(read->color().a, 128.0f / 255.0f, 1e-5f);
    EXPECT_EQ(read->shape(), Image::Shape::RoundedRect);
    EXPECT_EQ(read->fillMethod(), Image::FillMethod::Vertical);
    // "Top" becomes 1 because the fill is vertical; for a radial fill the top is origin 2.
    EXPECT_EQ(read->fillOrigin(), 1);
    EXPECT_NEAR(read->fillAmount(), 0.4f, 1e-6f);
    EXPECT_FALSE(read->raycastTarget);
    EXPECT_FALSE(read->Mesh(1.0f).Empty());
}

// A radial fill keeps its outline's angles between sweeps; after every change its mesh must be the
// one a fresh image with the same settings makes, bit for bit.
TEST_F(ImageTest, ARadialFillSweptAndChangedMakesTheMeshAFreshImageMakes)
{
    struct Settings
    {
        float amount = 0.7f;
        int origin = 0;
        bool clockwise = true;
        glm::vec2 size{200.0f, 100.0f};
        Image::Shape shape = Image::Shape::Rectangle;
        float radius = 0.0f;
    };
    // Sets every field each time, changed or not, so the used image and the fresh one go through
    // the same calls and differ only in their past.
    const auto apply = [](Image* target, const Settings& s)
    {
        target->SetType(Image::Type::Filled);
        target->SetFillMethod(Image::FillMethod::Radial360);
        target->SetFillAmount(s.amount);
        target->SetFillOrigin(s.origin);
        target->SetFillClockwise(s.clockwise);
        target->SetShape(s.shape);
        target->SetCornerRadius(s.radius);
        RectOf(target->gameObject())->SetSize(s.size);
    };
    // The changes add up, as each edits the settings left by the one before. Some touch only the
    // amount, origin or direction and leave the outline alone; others move its points, where
    // angles kept from the old outline would give a wrong mesh.
    const std::vector<std::pair<const char*, std::function<void(Settings&)>>> changes = {
        {"swept on", [](Settings& s) { s.amount = 0.55f; }},
        {"swept on again", [](Settings& s) { s.amount = 0.3f; }},
        {"from another side", [](Settings& s) { s.origin = 2; }},
        {"the other way", [](Settings& s) { s.clockwise = false; }},
        {"a taller rect",
         [](Settings& s) {
             s.size = {80.0f, 160.0f};
         }},
        {"swept on in it", [](Settings& s) { s.amount = 0.9f; }},
        {"rounded",
         [](Settings& s)
         {
             s.shape = Image::Shape::RoundedRect;
             s.radius = 20.0f;
         }},
        {"rounder", [](Settings& s) { s.radius = 36.0f; }},
        // As many outline points as before, each somewhere else.
        {"a little less round", [](Settings& s) { s.radius = 35.0f; }},
        {"full", [](Settings& s) { s.amount = 1.0f; }},
        {"square corners again, nearly empty",
         [](Settings& s)
         {
             s.shape = Image::Shape::Rectangle;
             s.amount = 0.05f;
         }},
    };
    Settings settings;
    apply(image, settings);
    // Builds a first mesh, so that the first change already meets an image with a past.
    image->Mesh(1.0f);
    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE(what);
        change(settings);
        apply(image, settings);
        // A copy, so the result stays fixed while another image is made and built.
        const UIMesh kept = image->Mesh(1.0f);
        Image* fresh = ImageNode("Fresh", canvas->transform(), {0, 0}, {200, 100});
        apply(fresh, settings);
        const UIMesh& want = fresh->Mesh(1.0f);
        // Sizes must match before the loop, which indexes both meshes by the fresh one's count.
        ASSERT_EQ(kept.vertices.size(), want.vertices.size());
        ASSERT_EQ(kept.indices, want.indices);
        for (size_t i = 0; i < want.vertices.size(); ++i)
        {
            // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 count as
            // different here.
            EXPECT_EQ(std::memcmp(&kept.vertices[i], &want.vertices[i], sizeof(UIVertex)), 0)
                << "vertex " << i;
        }
        // Hides this step's fresh image, which otherwise would stay active on the canvas beside
        // the next one.
        fresh->gameObject()->SetActive(false);
    }
}
