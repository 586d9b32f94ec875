// One scene with every kind of thing the GL back end draws (a lit mesh, a particle burst, a world-space
// bar, a screen panel with text, an icon and a filled image), drawn at 450 x 800 and checked by pixels.
#include "GlTestSupport.h"
#include "TempAssets.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace gltest;
using uitest::Node;
using uitest::RectOf;

namespace
{
constexpr int width = 450;
constexpr int height = 800;
const Color background = Color::FromBytes(24, 30, 52);
const Color panelColour = Color::FromBytes(46, 60, 107);
const Color sphereColour = Color::FromBytes(230, 120, 50);
const Color barBack = Color::FromBytes(40, 40, 40);
const Color barFill = Color::FromBytes(220, 50, 50);
const Color trackColour = Color::FromBytes(20, 26, 46);
const Color progressColour = Color::FromBytes(76, 195, 106);
const Color coinGold = Color::FromBytes(255, 200, 58);
const Color coinRim = Color::FromBytes(150, 90, 10);
constexpr float barAmount = 0.4f;
constexpr float progressAmount = 0.65f;
constexpr int iconPixels = 96;

// A gold coin with a darker rim; transparent outside, with the rim's colour kept in the clear texels
// so filtering never pulls in black.
void WriteCoin(const std::filesystem::path& file)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(iconPixels) * iconPixels * 4);
    const float r = iconPixels * 0.5f - 2.0f;
    for (int y = 0; y < iconPixels; ++y)
    {
        for (int x = 0; x < iconPixels; ++x)
        {
            const float d = std::hypot(x + 0.5f - iconPixels * 0.5f, y + 0.5f - iconPixels * 0.5f);
            const Color c = d < r - 8.0f ? coinGold : coinRim;
            const float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * iconPixels + x) * 4;
            const glm::ivec3 b = Bytes(c);
            p[0] = static_cast<uint8_t>(b.r);
            p[1] = static_cast<uint8_t>(b.g);
            p[2] = static_cast<uint8_t>(b.b);
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    ASSERT_TRUE(PngFile::Write(file, iconPixels, iconPixels, rgba.data()));
}

// Where a ray meets a sphere first, if it does.
std::optional<glm::vec3> HitSphere(const Ray& ray, const glm::vec3& centre, float radius)
{
    const glm::vec3 oc = ray.origin - centre;
    const float b = glm::dot(oc, ray.direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f)
    {
        return std::nullopt;
    }
    return ray.GetPoint(-b - std::sqrt(disc));
}

class ShowcaseSceneTest : public GlWindowTest
{
protected:
    ShowcaseSceneTest() : GlWindowTest(width, height) {}

    void SetUp() override
    {
        GlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        Random::InitState(7);
        assets = std::make_unique<TempAssets>("showcase");
    }

    void TearDown() override
    {
        GlWindowTest::TearDown();
        assets.reset();
    }

    void BuildBoard()
    {
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        camera = cameraObject->AddComponent<Camera>();
        camera->backgroundColor = background;

        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->LookAt(glm::vec3(0.5f, -0.6f, 1.0f)); // from the upper left, behind the eye
        light = sun->AddComponent<Light>();
        light->color = Color::White();
        light->intensity = 0.85f;
        light->ambient = {0.15f, 0.15f, 0.18f, 1.0f};

        material.name = "Showcase";
        material.color = sphereColour;
        material.specular = 0.0f;
        material.rim = 0.0f;
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition(sphereCentre);
        ball->transform()->SetLocalScale(glm::vec3(sphereRadius * 2.0f));
        MeshRenderer* mesh = ball->AddComponent<MeshRenderer>();
        mesh->SetMesh("Sphere");
        mesh->SetSharedMaterial(&material);

        // A burst of sparks, thrown out once and slowly drifting.
        GameObject* sparks = GameObject::Create("Sparks");
        sparks->transform()->SetPosition(sparksCentre);
        particles = sparks->AddComponent<ParticleSystem>();
        particles->main.looping = false;
        particles->main.duration = 1.0f;
        particles->main.startLifetime = {20.0f, 20.0f};
        particles->main.startSpeed = {0.4f, 1.0f};
        particles->main.startSize = {0.25f, 0.35f};
        particles->main.startColor = {Color(1.0f, 0.95f, 0.6f, 1.0f), Color(1.0f, 0.8f, 0.3f, 1.0f)};
        particles->emission.rateOverTime = 0.0f;
        particles->emission.bursts = {ParticleBurst{0.0f, 60, 60, 1, 0.01f}};
        particles->shape.shapeType = ParticleShapeType::Sphere;
        particles->shape.radius = 0.1f;
        particles->Play();
        for (int i = 0; i < 10; ++i)
        {
            particles->Step(0.05f);
        }

        // A health bar over the board: a world-space canvas with a filled image.
        GameObject* barObject = GameObject::Create("HpBar", nullptr, true);
        barObject->layer = 5;
        Canvas* bar = barObject->AddComponent<Canvas>();
        bar->renderMode = Canvas::RenderMode::WorldSpace;
        barObject->transform()->SetPosition(barCentre);
        barObject->transform()->SetLocalScale(glm::vec3(0.01f));
        RectOf(barObject)->SetSizeDelta({barSize.x, barSize.y});
        Node("Back", barObject->transform(), {0, 0}, barSize)->AddComponent<Image>()->SetColor(barBack);
        Image* fill = Node("Fill", barObject->transform(), {0, 0}, barSize)->AddComponent<Image>();
        fill->SetColor(barFill);
        fill->SetType(Image::Type::Filled);
        fill->SetFillMethod(Image::FillMethod::Horizontal);
        fill->SetFillAmount(barAmount);

        // A floating reward number over the ball, as the board shows them.
        GameObject* floating = GameObject::Create("FloatText", nullptr, true);
        floating->layer = 5;
        Canvas* floatCanvas = floating->AddComponent<Canvas>();
        floatCanvas->renderMode = Canvas::RenderMode::WorldSpace;
        floating->transform()->SetPosition(floatCentre);
        floating->transform()->SetLocalScale(glm::vec3(0.01f));
        RectOf(floating)->SetSizeDelta(floatSize);
        floatText = Node("txtGold", floating->transform(), {0, 0}, floatSize)->AddComponent<Text>();
        floatText->SetText("+125");
        floatText->SetFontSize(44.0f);
        floatText->SetFontStyle(Text::FontStyle::Bold);
        floatText->SetAlignment(TextAnchor::MiddleCenter);
        floatText->SetColor(coinGold);
    }

    void BuildPanel()
    {
        WriteCoin(assetsRoot() / "Atlas/Showcase/coin.png");
        const Sprite* coin = Sprite::Load("Atlas/Showcase/coin");
        ASSERT_NE(coin, nullptr);
        assets.reset(); // back to the shipped assets: the texts need their fonts

        Canvas* canvas = uitest::ScreenCanvas("UIRoot");
        GameObject* panel = Node("Panel", canvas->transform(), panelCentre, panelSize);
        Image* panelImage = panel->AddComponent<Image>();
        panelImage->SetColor(panelColour);
        panelImage->SetShape(Image::Shape::RoundedRect);
        panelImage->SetCornerRadius(28.0f);

        title = Node("txtTitle", panel->transform(), titleCentre, titleSize)->AddComponent<Text>();
        title->SetText("Riftguard 1.25K");
        title->SetFontSize(48.0f);
        title->SetFontStyle(Text::FontStyle::Bold);
        title->SetAlignment(TextAnchor::MiddleCenter);
        title->SetColor(Color::White());

        icon = Node("imgCoin", panel->transform(), iconCentre, {iconSize, iconSize})->AddComponent<Image>();
        icon->SetSprite(coin);

        Text* body = Node("txtGold", panel->transform(), {70, 40}, {380, 130})->AddComponent<Text>();
        body->SetText("Gold 12.5K\nGems 340");
        body->SetFontSize(36.0f);
        body->SetAlignment(TextAnchor::MiddleLeft);
        body->SetColor(Color::FromBytes(232, 236, 248));

        Node("imgTrack", panel->transform(), progressCentre, progressSize)
            ->AddComponent<Image>()
            ->SetColor(trackColour);
        Image* progress =
            Node("imgProgress", panel->transform(), progressCentre, progressSize)->AddComponent<Image>();
        progress->SetColor(progressColour);
        progress->SetType(Image::Type::Filled);
        progress->SetFillMethod(Image::FillMethod::Horizontal);
        progress->SetFillAmount(progressAmount);
    }

    std::filesystem::path assetsRoot() const { return Resources::Root(); }

    // Screen pixel (from the bottom left) of a point given relative to the panel's centre.
    glm::vec2 PanelPixel(glm::vec2 local) const { return uitest::PixelOf(panelCentre + local); }

    std::unique_ptr<TempAssets> assets;
    Material material;
    Camera* camera = nullptr;
    Light* light = nullptr;
    ParticleSystem* particles = nullptr;
    Text* title = nullptr;
    Image* icon = nullptr;

    const glm::vec3 sphereCentre{-1.2f, 0.9f, 0.0f};
    const float sphereRadius = 1.0f;
    const glm::vec3 sparksCentre{1.5f, 1.2f, 0.0f};
    const glm::vec3 barCentre{0.0f, 3.6f, 0.0f};
    const glm::vec3 floatCentre{-1.2f, 2.45f, 0.0f};
    const glm::vec2 floatSize{200.0f, 60.0f};
    Text* floatText = nullptr;
    const glm::vec2 barSize{250.0f, 32.0f};
    const glm::vec2 panelCentre{0.0f, -330.0f};
    const glm::vec2 panelSize{660.0f, 460.0f};
    const glm::vec2 titleCentre{0.0f, 165.0f};
    const glm::vec2 titleSize{600.0f, 70.0f};
    const glm::vec2 iconCentre{-230.0f, 40.0f};
    const float iconSize = 128.0f;
    const glm::vec2 progressCentre{0.0f, -140.0f};
    const glm::vec2 progressSize{560.0f, 48.0f};
};
} // namespace

TEST_F(ShowcaseSceneTest, EveryKindOfDrawingLandsWhereTheSceneSays)
{
    LogCapture log;
    BuildBoard();
    BuildPanel();
    const Shot shot = Shoot();
    for (const LogEntry& entry : log.Entries())
    {
        EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
    }
    ASSERT_EQ(shot.w, width);
    ASSERT_EQ(shot.h, height);
    EXPECT_TRUE(Near(shot.At(4, 4), Bytes(background))) << "the clear colour in a free corner";

    // The lit sphere: its colour times (ambient + light times the cosine at that point), on the side the
    // light comes from and on the far side where only the ambient reaches.
    const glm::vec3 toLight = -glm::normalize(light->direction());
    const glm::vec3 ambient{light->ambient.r, light->ambient.g, light->ambient.b};
    const glm::vec3 own{sphereColour.r, sphereColour.g, sphereColour.b};
    const glm::vec3 centreOnScreen = camera->WorldToScreenPoint(sphereCentre);
    const float radiusOnScreen =
        camera->WorldToScreenPoint(sphereCentre + glm::vec3(sphereRadius, 0.0f, 0.0f)).x - centreOnScreen.x;
    for (const glm::vec2 offset : {glm::vec2(-0.4f, 0.4f), glm::vec2(0.0f, 0.0f), glm::vec2(0.6f, -0.6f)})
    {
        const glm::vec2 pixel = glm::vec2(centreOnScreen) + offset * radiusOnScreen;
        const glm::vec2 sample = glm::floor(pixel) + 0.5f;
        const std::optional<glm::vec3> hit =
            HitSphere(camera->ScreenPointToRay(sample), sphereCentre, sphereRadius);
        ASSERT_TRUE(hit.has_value());
        const glm::vec3 normal = glm::normalize(*hit - sphereCentre);
        const float diffuse = std::max(0.0f, glm::dot(normal, toLight)) * light->intensity;
        const glm::vec3 lit = own * (ambient + glm::vec3(diffuse));
        EXPECT_TRUE(
            Near(shot.AtScreen(pixel.x, pixel.y), glm::ivec3(glm::min(lit, 1.0f) * 255.0f + 0.5f), 10))
            << "sphere at " << offset.x << ", " << offset.y;
    }
    EXPECT_GT(Brightness(shot.AtScreen(centreOnScreen.x - 0.4f * radiusOnScreen,
                                       centreOnScreen.y + 0.4f * radiusOnScreen)),
              Brightness(shot.AtScreen(centreOnScreen.x + 0.6f * radiusOnScreen,
                                       centreOnScreen.y - 0.6f * radiusOnScreen)) +
                  60);

    // The sparks brighten the region they were thrown into, and only that region.
    ASSERT_EQ(particles->particleCount(), 60);
    EXPECT_EQ(renderer->LastFrameStats().particlesDrawn, 60);
    auto brightFraction = [&](const glm::vec3& centre, float half)
    {
        const glm::vec3 low = camera->WorldToScreenPoint(centre - glm::vec3(half, half, 0.0f));
        const glm::vec3 high = camera->WorldToScreenPoint(centre + glm::vec3(half, half, 0.0f));
        int bright = 0;
        int all = 0;
        for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y)
        {
            for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x)
            {
                ++all;
                bright += Brightness(shot.AtScreen(x, y)) > Brightness(Bytes(background)) + 60 ? 1 : 0;
            }
        }
        return all > 0 ? static_cast<float>(bright) / all : 0.0f;
    };
    EXPECT_GT(brightFraction(sparksCentre, 0.8f), 0.08f);
    EXPECT_EQ(brightFraction({-2.5f, 3.0f, 0.0f}, 0.5f), 0.0f) << "an empty part of the board";

    // The world-space bar: fill colour up to its fill amount, the back after it.
    const float barLeft = camera->WorldToScreenPoint(barCentre - glm::vec3(barSize.x * 0.005f, 0.0f, 0.0f)).x;
    const float barRight =
        camera->WorldToScreenPoint(barCentre + glm::vec3(barSize.x * 0.005f, 0.0f, 0.0f)).x;
    const float barY = camera->WorldToScreenPoint(barCentre).y;
    auto barAt = [&](float t) { return shot.AtScreen(barLeft + (barRight - barLeft) * t, barY); };
    EXPECT_TRUE(Near(barAt(0.05f), Bytes(barFill)));
    EXPECT_TRUE(Near(barAt(barAmount - 0.03f), Bytes(barFill)));
    EXPECT_TRUE(Near(barAt(barAmount + 0.03f), Bytes(barBack)));
    EXPECT_TRUE(Near(barAt(0.95f), Bytes(barBack)));

    // The floating number: solid gold glyph pixels inside its rect on the board.
    const glm::vec3 floatLow = camera->WorldToScreenPoint(floatCentre - glm::vec3(floatSize * 0.005f, 0.0f));
    const glm::vec3 floatHigh = camera->WorldToScreenPoint(floatCentre + glm::vec3(floatSize * 0.005f, 0.0f));
    int gold = 0;
    for (int y = static_cast<int>(floatLow.y); y < static_cast<int>(floatHigh.y); ++y)
    {
        for (int x = static_cast<int>(floatLow.x); x < static_cast<int>(floatHigh.x); ++x)
        {
            gold += Near(shot.AtScreen(x, y), Bytes(coinGold), 8) ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 150) << "the glyphs of +125 in their full colour";

    // The panel's colour where nothing else covers it, and the clear colour just outside it.
    EXPECT_TRUE(Near(shot.AtScreen(PanelPixel({250, -60}).x, PanelPixel({250, -60}).y), Bytes(panelColour)));
    const glm::vec2 aboveTop = PanelPixel({0, panelSize.y * 0.5f + 20.0f});
    EXPECT_TRUE(Near(shot.AtScreen(aboveTop.x, aboveTop.y), Bytes(background)));

    // The title: light pixels on the panel inside its rect, and plenty of panel between them.
    int brightPixels = 0;
    int plain = 0;
    const glm::vec2 titleLow = PanelPixel(titleCentre - titleSize * 0.5f);
    const glm::vec2 titleHigh = PanelPixel(titleCentre + titleSize * 0.5f);
    for (int y = static_cast<int>(titleLow.y); y < static_cast<int>(titleHigh.y); ++y)
    {
        for (int x = static_cast<int>(titleLow.x); x < static_cast<int>(titleHigh.x); ++x)
        {
            const glm::ivec3 c = shot.AtScreen(x, y);
            brightPixels += Brightness(c) > 230 ? 1 : 0;
            plain += Near(c, Bytes(panelColour), 4) ? 1 : 0;
        }
    }
    const int area = static_cast<int>((titleHigh.x - titleLow.x) * (titleHigh.y - titleLow.y));
    EXPECT_GT(brightPixels, area / 20) << "glyph pixels at full brightness: crisp, not smeared";
    EXPECT_GT(plain, area / 3);
    // Nothing of the title outside its rect: the band between it and the panel's top edge is plain.
    for (int x = static_cast<int>(titleLow.x); x < static_cast<int>(titleHigh.x); x += 3)
    {
        const glm::ivec3 c = shot.AtScreen(x, titleHigh.y + 6.0f);
        EXPECT_TRUE(Near(c, Bytes(panelColour), 4)) << "above the title at x " << x;
    }

    // The icon: its gold face in the middle, its rim towards the edge, the panel in its clear corners.
    const glm::vec2 iconMid = PanelPixel(iconCentre);
    EXPECT_TRUE(Near(shot.AtScreen(iconMid.x, iconMid.y), Bytes(coinGold), 4));
    const glm::vec2 rim =
        PanelPixel(iconCentre + glm::vec2(iconSize * 0.5f * (1.0f - 7.0f / iconPixels), 0.0f));
    EXPECT_TRUE(Near(shot.AtScreen(rim.x, rim.y), Bytes(coinRim), 24));
    const glm::vec2 corner = PanelPixel(iconCentre + glm::vec2(iconSize * 0.46f, iconSize * 0.46f));
    EXPECT_TRUE(Near(shot.AtScreen(corner.x, corner.y), Bytes(panelColour), 4));

    // The progress bar splits at its fill amount, to a pixel or two.
    const float left = PanelPixel(progressCentre - glm::vec2(progressSize.x * 0.5f, 0.0f)).x;
    const float right = PanelPixel(progressCentre + glm::vec2(progressSize.x * 0.5f, 0.0f)).x;
    const float rowY = PanelPixel(progressCentre).y;
    int split = -1;
    for (int x = static_cast<int>(left) + 1; x < static_cast<int>(right) - 1; ++x)
    {
        if (!Near(shot.AtScreen(x, rowY), Bytes(progressColour), 8))
        {
            split = x;
            break;
        }
    }
    EXPECT_NEAR(split, left + (right - left) * progressAmount, 2.0f);
    EXPECT_TRUE(Near(shot.AtScreen(right - 3.0f, rowY), Bytes(trackColour)));

    // One call each for the sphere, the sparks and the board's two canvases (bar, floating number:
    // both on the glyph page, so they join); the panel takes one for the glyph page (its own shape,
    // the texts and the progress bar) and one for the icon's sprite page.
    const RenderStats& stats = renderer->LastFrameStats();
    EXPECT_EQ(stats.meshesDrawn, 1);
    EXPECT_EQ(stats.drawCalls, 5);
}

TEST_F(ShowcaseSceneTest, IconEdgesBlendWithoutADarkFringeWhateverTheClearTexelsHold)
{
    // A yellow disc whose clear texels are black, as many painting tools save them, drawn magnified
    // and minified over white: every pixel lies between yellow and white, so red and green stay full.
    constexpr int size = 32;
    std::vector<uint8_t> rgba(size * size * 4, 0);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            if (std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f) < size * 0.5f - 3.0f)
            {
                uint8_t* p = rgba.data() + (y * size + x) * 4;
                p[0] = 255;
                p[1] = 255;
                p[2] = 0;
                p[3] = 255;
            }
        }
    }
    ASSERT_TRUE(PngFile::Write(assetsRoot() / "Atlas/ShowcaseFringe/disc.png", size, size, rgba.data()));
    const Sprite* disc = Sprite::Load("Atlas/ShowcaseFringe/disc");
    ASSERT_NE(disc, nullptr);
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::White();
    Canvas* canvas = uitest::ScreenCanvas("UIRoot");
    struct Case
    {
        glm::vec2 at;
        float units; // 0.6 screen pixels per unit at 450 wide
    };
    const Case cases[] = {{{-150, 200}, 160.0f}, {{150, 200}, 27.0f}, {{0, -200}, 12.0f}};
    for (const Case& c : cases)
    {
        Node("Disc", canvas->transform(), c.at, {c.units, c.units})->AddComponent<Image>()->SetSprite(disc);
    }
    const Shot shot = Shoot();
    for (const Case& c : cases)
    {
        const glm::vec2 low = uitest::PixelOf(c.at - glm::vec2(c.units * 0.5f + 2.0f));
        const glm::vec2 high = uitest::PixelOf(c.at + glm::vec2(c.units * 0.5f + 2.0f));
        int darkest = 255;
        int yellowest = 255;
        for (int y = static_cast<int>(low.y); y <= static_cast<int>(high.y); ++y)
        {
            for (int x = static_cast<int>(low.x); x <= static_cast<int>(high.x); ++x)
            {
                const glm::ivec3 p = shot.AtScreen(x, y);
                darkest = std::min({darkest, p.r, p.g});
                yellowest = std::min(yellowest, p.b);
            }
        }
        EXPECT_GE(darkest, 250) << "disc of " << c.units << " units";
        EXPECT_LE(yellowest, 40) << "the disc itself shows, " << c.units << " units";
    }
}
