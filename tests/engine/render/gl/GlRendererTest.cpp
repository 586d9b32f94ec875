// Draws real frames in a GL window (under Xvfb when there is no display) and checks the pixels.
#include "engine/render/gl/GlRenderer.h"
#include "GlTestSupport.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatches.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlWindow.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int width = 200;
constexpr int height = 300;
const Color background{0.2f, 0.4f, 0.6f, 1.0f};

using gltest::Bytes;
using gltest::Near;
using gltest::Shot;

class GlRendererTest : public gltest::GlWindowTest
{
protected:
    GlRendererTest() : GlWindowTest(width, height) {}

    // Looking along +z from z = -5 at the origin; the view is 2 * 5 * tan(30 deg) = 5.77 units high.
    Camera* MakeCamera(const glm::vec3& at = {0.0f, 0.0f, -5.0f}, const glm::vec3& euler = {0.0f, 0.0f, 0.0f})
    {
        GameObject* object = GameObject::Create("Main Camera");
        object->tag = "MainCamera";
        object->transform()->SetPosition(at);
        object->transform()->SetEulerAngles(euler);
        Camera* camera = object->AddComponent<Camera>();
        camera->backgroundColor = background;
        return camera;
    }

    Material* MakeMaterial(const Color& color, bool lit, bool transparent = false)
    {
        auto material = std::make_unique<Material>();
        material->name = "Test";
        material->color = color;
        material->lit = lit;
        material->transparent = transparent;
        materials.push_back(std::move(material));
        return materials.back().get();
    }

    MeshRenderer* MakeMesh(const std::string& mesh, const Material* material, const glm::vec3& at,
                           const glm::vec3& scale)
    {
        GameObject* object = GameObject::Create(mesh);
        object->transform()->SetPosition(at);
        object->transform()->SetLocalScale(scale);
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    std::vector<std::unique_ptr<Material>> materials;
};
} // namespace

TEST_F(GlRendererTest, UnlitQuadsAndTheClearColourLandWhereTheLayoutSaysWithTheTopRowFirst)
{
    MakeCamera();
    const Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const Color green{0.1f, 0.8f, 0.2f, 1.0f};
    MakeMesh("Quad", MakeMaterial(red, false), {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    // Near the top of the view: 2.3 of 2.89 units above the centre.
    MakeMesh("Quad", MakeMaterial(green, false), {0.0f, 2.3f, 0.0f}, {1.0f, 0.4f, 1.0f});

    const Shot image = Shoot();
    ASSERT_EQ(image.w, width);
    ASSERT_EQ(image.h, height);
    EXPECT_TRUE(Near(image.At(width / 2, height / 2), Bytes(red)));
    // ndc y 2.3 / 2.887 = 0.80: 10% of the height below the top edge of the image.
    EXPECT_TRUE(Near(image.At(width / 2, height / 10), Bytes(green)));
    EXPECT_TRUE(Near(image.At(width / 2, height * 9 / 10), Bytes(background)));
    for (const glm::ivec2 corner : {glm::ivec2(2, 2), glm::ivec2(width - 3, 2), glm::ivec2(2, height - 3),
                                    glm::ivec2(width - 3, height - 3)})
    {
        EXPECT_TRUE(Near(image.At(corner.x, corner.y), Bytes(background))) << corner.x << ", " << corner.y;
    }
    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
    {
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    }
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().meshesDrawn, 2);
}

TEST_F(GlRendererTest, LitSphereIsBrighterOnTheSideTheLightComesFrom)
{
    MakeCamera();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->LookAt(glm::vec3(1.0f, 0.0f, 0.0f)); // travels towards +x: lights the left side
    Light* light = sun->AddComponent<Light>();
    light->color = Color::White();
    light->ambient = {0.1f, 0.1f, 0.1f, 1.0f};
    ASSERT_GT(glm::dot(light->direction(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f);
    Material* white = MakeMaterial(Color::White(), true);
    white->specular = 0.0f;
    white->rim = 0.0f;
    MakeMesh("Sphere", white, {0.0f, 0.0f, 0.0f}, {3.0f, 3.0f, 3.0f});

    const Shot image = Shoot();
    const glm::ivec3 left = image.At(width / 2 - 40, height / 2);
    const glm::ivec3 right = image.At(width / 2 + 40, height / 2);
    // The ray through the left pixel meets the sphere where the normal is about (-0.38, 0, -0.92):
    // ambient 0.1 plus 0.38 of the light, about 122 of 255.
    EXPECT_TRUE(Near(left, {122, 122, 122}, 12));
    EXPECT_TRUE(Near(right, {26, 26, 26}, 6)); // ambient only
}

TEST_F(GlRendererTest, TransparentQuadsBlendFarthestFirstWhateverTheirOrder)
{
    MakeCamera();
    // The near one is made first; drawing it first would put green on top.
    MakeMesh("Quad", MakeMaterial({1.0f, 0.0f, 0.0f, 0.5f}, false, true), {0.0f, 0.0f, 0.0f},
             {2.0f, 2.0f, 1.0f});
    MakeMesh("Quad", MakeMaterial({0.0f, 1.0f, 0.0f, 0.5f}, false, true), {0.0f, 0.0f, 1.0f},
             {2.0f, 2.0f, 1.0f});

    const Shot image = Shoot();
    // Background, then green over it by half, then red over that by half.
    const glm::vec3 afterGreen = glm::vec3(0.2f, 0.4f, 0.6f) * 0.5f + glm::vec3(0.0f, 0.5f, 0.0f);
    const glm::vec3 afterRed = afterGreen * 0.5f + glm::vec3(0.5f, 0.0f, 0.0f);
    EXPECT_TRUE(Near(image.At(width / 2, height / 2), glm::ivec3(afterRed * 255.0f + 0.5f)));
}

TEST_F(GlRendererTest, BlobShadowDarkensTheGroundUnderIt)
{
    Camera* camera = MakeCamera({0.0f, 5.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    ASSERT_LT(camera->transform()->forward().y, -0.99f);
    MakeMesh("Plane", MakeMaterial(Color::White(), false), {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    GameObject* character = GameObject::Create("Character");
    BlobShadow* shadow = character->AddComponent<BlobShadow>();
    shadow->radius = 1.0f;
    shadow->opacity = 0.5f;

    const Shot image = Shoot();
    const glm::ivec3 centre = image.At(width / 2, height / 2);
    EXPECT_TRUE(Near(centre, {128, 128, 128}, 10));
    EXPECT_TRUE(Near(image.At(10, height / 2), {255, 255, 255}, 2));
    EXPECT_EQ(renderer->LastFrameStats().shadowsDrawn, 1);
}

TEST_F(GlRendererTest, TexturesUploadOnFirstUseAndAgainOnlyWhenTheirVersionChanges)
{
    MakeCamera();
    Texture texture(4, 4);
    auto fill = [&texture](uint8_t r, uint8_t g, uint8_t b)
    {
        for (size_t i = 0; i < texture.pixels().size(); i += 4)
        {
            texture.pixels()[i] = r;
            texture.pixels()[i + 1] = g;
            texture.pixels()[i + 2] = b;
            texture.pixels()[i + 3] = 255;
        }
    };
    fill(255, 0, 0);
    Material* material = MakeMaterial(Color::White(), false);
    material->texture = &texture;
    MakeMesh("Quad", material, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f});

    EXPECT_TRUE(Near(Shoot().At(width / 2, height / 2), {255, 0, 0}, 2));
    EXPECT_NE(texture.gpuHandle, 0u);
    fill(0, 0, 255);
    EXPECT_TRUE(Near(Shoot().At(width / 2, height / 2), {255, 0, 0}, 2)) << "changed pixels need MarkChanged";
    texture.MarkChanged();
    EXPECT_TRUE(Near(Shoot().At(width / 2, height / 2), {0, 0, 255}, 2));
    Scene::Active().Clear();
}

TEST_F(GlRendererTest, ShadersAlsoBuildAsGlslEs300)
{
    std::string error;
    if (!renderer->BuildEsShaders(error) && error.find("GL_ARB_ES3_compatibility") != std::string::npos)
    {
        GTEST_SKIP() << error;
    }
    EXPECT_TRUE(renderer->BuildEsShaders(error)) << error;
}

TEST_F(GlRendererTest, SmoothingSettingDecidesWhetherEdgesAreMultisampled)
{
    MakeCamera();
    MeshRenderer* quad =
        MakeMesh("Quad", MakeMaterial({1.0f, 0.0f, 0.0f, 1.0f}, false), {0.0f, 0.0f, 0.0f}, glm::vec3(2.5f));
    quad->transform()->SetEulerAngles({0.0f, 0.0f, 30.0f}); // slanted edges
    // Pixels that are neither the quad's red nor the background: the blend of edge samples.
    const auto blended = [](const Shot& shot)
    {
        int count = 0;
        for (int y = 0; y < shot.h; ++y)
        {
            for (int x = 0; x < shot.w; ++x)
            {
                const glm::ivec3 c = shot.At(x, y);
                count += !Near(c, {255, 0, 0}, 2) && !Near(c, Bytes(background), 2) ? 1 : 0;
            }
        }
        return count;
    };
    for (Smoothing::Mode mode : {Smoothing::Mode::On, Smoothing::Mode::Off, Smoothing::Mode::Auto})
    {
        SCOPED_TRACE(Smoothing::Name(mode));
        renderer.reset();
        LogCapture log;
        renderer = GlRenderer::Create(*window, mode);
        ASSERT_NE(renderer, nullptr);
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const Smoothing::Choice choice = Smoothing::Choose(mode, window->RendererName(), maxSamples);
        EXPECT_EQ(renderer->Samples(), choice.samples);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Smoothing: " + choice.reason)) << log.Dump();
        const int edge = blended(Shoot());
        if (choice.samples > 1)
        {
            EXPECT_GT(edge, 50);
        }
        else
        {
            EXPECT_EQ(edge, 0);
        }
    }
}

TEST_F(GlRendererTest, ScreenshotBeforeAnyFrameFailsWithALoggedError)
{
    LogCapture log;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "riftguard-never.png";
    EXPECT_FALSE(renderer->Screenshot(file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot: nothing drawn yet: " + file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(GlRendererTest, BoardSceneOfLitShapesWithShadowsDrawsInOneCallPerMeshPlusOneForShadows)
{
    Screen::SetSize(450, 800); // the frame is drawn at this size and stretched into the small window
    Camera* camera = MakeCamera({0.0f, 7.0f, -7.0f});
    camera->transform()->LookAt({0.0f, 0.0f, 0.0f});
    camera->fieldOfView = 50.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
    sun->AddComponent<Light>();

    Material* ground = MakeMaterial(Color::FromBytes(120, 170, 90), true);
    ground->specular = 0.0f;
    ground->rim = 0.0f;
    MakeMesh("Plane", ground, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    struct Piece
    {
        const char* mesh;
        Color color;
        glm::vec3 at;
    };
    const Piece pieces[] = {
        {"Cube", Color::FromBytes(200, 80, 60), {-2.0f, 0.5f, 1.5f}},
        {"Sphere", Color::FromBytes(70, 110, 220), {0.0f, 0.5f, 1.5f}},
        {"Cylinder", Color::FromBytes(230, 200, 70), {2.0f, 1.0f, 1.5f}},
        {"Capsule", Color::FromBytes(180, 90, 200), {-2.0f, 1.0f, -1.0f}},
        {"Cone", Color::FromBytes(240, 140, 40), {0.0f, 0.5f, -1.0f}},
        {"Torus", Color::FromBytes(60, 200, 200), {2.0f, 0.2f, -1.0f}},
    };
    for (const Piece& piece : pieces)
    {
        MeshRenderer* mesh =
            MakeMesh(piece.mesh, MakeMaterial(piece.color, true), piece.at, {1.0f, 1.0f, 1.0f});
        BlobShadow* shadow = mesh->gameObject()->AddComponent<BlobShadow>();
        shadow->offset = {0.0f, 0.02f - piece.at.y, 0.0f};
        shadow->radius = 0.7f;
    }
    GameObject* feet = GameObject::Create("Lone shadow");
    feet->transform()->SetPosition({0.0f, 0.0f, -3.0f});
    feet->AddComponent<BlobShadow>()->opacity = 0.6f;

    const Shot image = Shoot();
    ASSERT_EQ(image.w, 450);
    ASSERT_EQ(image.h, 800);
    const RenderStats& stats = renderer->LastFrameStats();
    EXPECT_EQ(stats.meshesDrawn, 7);
    EXPECT_EQ(stats.shadowsDrawn, 7);
    EXPECT_EQ(stats.drawCalls, 8);

    auto pixelOf = [&](const glm::vec3& world)
    {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return image.At(static_cast<int>(screen.x), image.h - 1 - static_cast<int>(screen.y));
    };
    const glm::ivec3 open = pixelOf({1.0f, 0.0f, -3.0f});
    const glm::ivec3 shaded = pixelOf({0.0f, 0.0f, -3.0f});
    EXPECT_GT(open.g, 100) << "the lit ground";
    EXPECT_LT(shaded.g, open.g * 3 / 4) << "the blob shadow darkens it";
    for (const Piece& piece : pieces)
    {
        const glm::ivec3 at = pixelOf(piece.at);
        const glm::ivec3 own = Bytes(piece.color);
        // The piece, lit or in its own shade, keeps its hue: its strongest channel stays strongest.
        const int strongest = own.r >= own.g && own.r >= own.b ? 0 : (own.g >= own.b ? 1 : 2);
        EXPECT_FALSE(Near(at, open, 20)) << piece.mesh;
        EXPECT_GE(at[strongest], std::max({at.r, at.g, at.b}) - 2) << piece.mesh;
    }
}

TEST_F(GlRendererTest, MipLevelsFollowEachTexturesLimit)
{
    MakeCamera();
    struct Case
    {
        int size;
        int maxMipLevel;
        int expectedLevels; // never more than the image can halve
    };
    for (const Case c : {Case{16, 0, 0}, Case{16, 2, 2}, Case{16, 16, 4}, Case{1, 3, 0}})
    {
        Scene::Active().Clear();
        MakeCamera();
        Texture texture(c.size, c.size);
        texture.maxMipLevel = c.maxMipLevel;
        Material* material = MakeMaterial(Color::White(), false);
        material->texture = &texture;
        MakeMesh("Quad", material, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
        renderer->RenderFrame();
        ASSERT_NE(texture.gpuHandle, 0u);
        glBindTexture(GL_TEXTURE_2D, texture.gpuHandle);
        GLint maxLevel = -1;
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(maxLevel, c.expectedLevels) << c.size << " " << c.maxMipLevel;
        EXPECT_EQ(minFilter, c.expectedLevels > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) << c.maxMipLevel;
        Scene::Active().Clear();
    }
}

TEST_F(GlRendererTest, RepeatedMeshAndMaterialDrawInOneCallEachInstanceWithItsOwnPlaceAndColour)
{
    MakeCamera();
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const Color yellow{0.9f, 0.9f, 0.1f, 1.0f};
    const Material* shared = MakeMaterial(grey, false);
    // Five small quads in a column, 1 unit apart; two wear a colour of their own.
    std::vector<Color> expected;
    for (int i = 0; i < 5; ++i)
    {
        MeshRenderer* quad =
            MakeMesh("Quad", shared, {0.0f, static_cast<float>(i - 2), 0.0f}, {0.6f, 0.6f, 1.0f});
        expected.push_back(grey);
        if (i == 1 || i == 4)
        {
            expected.back() = i == 1 ? red : yellow;
            quad->SetColor(expected.back());
        }
    }
    const Shot image = Shoot();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(renderer->LastFrameStats().meshesDrawn, 5);
    // The view is 5.77 units high: a unit is height / 5.77 pixels; row 0 sits lowest.
    for (int i = 0; i < 5; ++i)
    {
        const int y = height / 2 - static_cast<int>(static_cast<float>(i - 2) * height / 5.7735f);
        EXPECT_TRUE(Near(image.At(width / 2, y), Bytes(expected[i]))) << "quad " << i;
        // Between the quads: the background.
        const int gap = y - static_cast<int>(0.5f * height / 5.7735f);
        if (i < 4)
        {
            EXPECT_TRUE(Near(image.At(width / 2, gap), Bytes(background))) << "above quad " << i;
        }
    }
}

TEST_F(GlRendererTest, ShapesOfOneRunDrawWithTheDetailOfTheirOwnSizeEachInItsOwnPlaceAndColour)
{
    MakeCamera();
    const Material* shared = MakeMaterial({0.5f, 0.5f, 0.5f, 1.0f}, false);
    // Big and small spheres in turn up a column: the small ones take a coarser copy, so the run
    // splits in two draws and the instances are laid out again by detail.
    const Color colours[] = {
        {0.9f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, {0.1f, 0.1f, 0.9f, 1.0f},
        {0.9f, 0.9f, 0.1f, 1.0f}, {0.9f, 0.1f, 0.9f, 1.0f},
    };
    for (int i = 0; i < 5; ++i)
    {
        const float size = i % 2 == 0 ? 0.9f : 0.3f;
        MakeMesh("Sphere(24,16)", shared, {0.0f, (i - 2) * 1.1f, 0.0f}, glm::vec3(size))
            ->SetColor(colours[i]);
    }
    const Shot image = Shoot();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().meshesDrawn, 5);
    for (int i = 0; i < 5; ++i)
    {
        const int y = height / 2 - static_cast<int>((i - 2) * 1.1f * height / 5.7735f);
        EXPECT_TRUE(Near(image.At(width / 2, y), Bytes(colours[i]))) << "sphere " << i;
        // Just outside a small sphere's outline: the background.
        if (i % 2 == 1)
        {
            EXPECT_TRUE(Near(image.At(width / 2 + 12, y), Bytes(background))) << "beside sphere " << i;
        }
    }
}

TEST_F(GlRendererTest, PerFrameBuffersKeepTheirStorageWhileEveryFrameStillDrawsItsOwnScene)
{
    MakeCamera({0.0f, 5.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
    MakeMesh("Plane", MakeMaterial(Color::White(), false), {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const Material* red = MakeMaterial({0.9f, 0.1f, 0.1f, 1.0f}, false);
    MeshRenderer* marker = MakeMesh("Cube", red, {-1.0f, 0.5f, 0.0f}, glm::vec3(0.6f));
    GameObject* character = GameObject::Create("Character");
    BlobShadow* shadow = character->AddComponent<BlobShadow>();
    shadow->radius = 0.8f;
    shadow->opacity = 0.5f;
    // The first frames give each of the buffers taken in turn its storage; after that the same
    // amount of data goes into the storage there is, and each frame shows where things are now.
    int settled = 0;
    for (int frame = 0; frame < 9; ++frame)
    {
        const float x = frame % 2 == 0 ? -1.0f : 1.0f;
        marker->transform()->SetPosition({x, 0.5f, 0.0f});
        character->transform()->SetPosition({-x, 0.0f, 0.0f});
        const Shot image = Shoot();
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Looking down with the screen's right along +x: one unit is height / 5.77 pixels.
        const float unit = height / 5.7735f;
        const int markerX = width / 2 + static_cast<int>(x * unit);
        const int shadowX = width / 2 - static_cast<int>(x * unit);
        EXPECT_TRUE(Near(image.At(markerX, height / 2), {230, 26, 26}, 8));
        EXPECT_TRUE(Near(image.At(shadowX, height / 2), {128, 128, 128}, 12));
        if (frame == GlStreamBuffer::slots - 1)
        {
            settled = renderer->StreamAllocations();
        }
    }
    EXPECT_GT(settled, 0);
    EXPECT_EQ(renderer->StreamAllocations(), settled);
}

TEST_F(GlRendererTest, StillQuadsDrawAsOneMergedMeshThatIsUploadedAgainWhenOneMoves)
{
    MakeCamera();
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const Material* shared = MakeMaterial(grey, false);
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < 3; ++i)
    {
        quads.push_back(
            MakeMesh("Quad", shared, {static_cast<float>(i - 1) * 1.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    }
    const Shot alone = Shoot();
    for (uint64_t i = 0; i < StaticBatches::stillFrames; ++i)
    {
        renderer->RenderFrame();
    }
    const Shot merged = Shoot();
    ASSERT_EQ(renderer->LastFrameStats().staticBatches, 1);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(merged.rgba, alone.rgba);

    // The middle quad rises out of the batch; the next frame shows the batch without it.
    quads[1]->transform()->SetPosition({0.0f, 2.0f, 0.0f});
    const Shot moved = Shoot();
    EXPECT_TRUE(Near(moved.At(width / 2, height / 2), Bytes(background)));
    EXPECT_TRUE(
        Near(moved.At(width / 2, height / 2 - static_cast<int>(2.0f * height / 5.7735f)), Bytes(grey)));
    // Settled again it joins, and the merged mesh, uploaded anew, draws the same picture.
    for (uint64_t i = 0; i < StaticBatches::stillFrames; ++i)
    {
        renderer->RenderFrame();
    }
    const Shot rejoined = Shoot();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(rejoined.rgba, moved.rgba);
}

TEST_F(GlRendererTest, OpaqueDrawsGoNearestFirstWhileEveryTieInDepthFallsAsInListOrder)
{
    MakeCamera();
    // The list sorts opaque draws by material, in the order the materials were made: the ground far
    // behind comes first, as the board's does.
    MakeMesh("Quad", MakeMaterial({0.3f, 0.3f, 0.3f, 1.0f}, false), {0.0f, 0.0f, 2.0f}, {20.0f, 20.0f, 1.0f});
    // Two draws at the same depth: the later one in the list shows.
    const Color first{0.9f, 0.1f, 0.1f, 1.0f};
    const Color second{0.1f, 0.9f, 0.1f, 1.0f};
    const glm::vec3 tied{-1.2f, 1.0f, 0.0f};
    const glm::vec3 size{1.2f, 1.2f, 1.0f};
    MakeMesh("Quad", MakeMaterial(first, false), tied, size);
    MakeMesh("Quad", MakeMaterial(second, false), tied, size);
    // Three instances of one draw at the same depth: the last one found shows.
    const Material* shared = MakeMaterial({0.5f, 0.5f, 0.5f, 1.0f}, false);
    const Color colours[] = {{0.9f, 0.9f, 0.1f, 1.0f}, {0.9f, 0.1f, 0.9f, 1.0f}, {0.1f, 0.9f, 0.9f, 1.0f}};
    const glm::vec3 stacked{1.2f, 1.0f, 0.0f};
    for (const Color& colour : colours)
    {
        MakeMesh("Quad", shared, stacked, size)->SetColor(colour);
    }
    // A near quad early in the list still hides a far one later in it.
    const Color nearColour{0.95f, 0.95f, 0.95f, 1.0f};
    MakeMesh("Quad", MakeMaterial(nearColour, false), {0.0f, -1.2f, -1.0f}, size);
    MakeMesh("Quad", MakeMaterial({0.1f, 0.1f, 0.9f, 1.0f}, false), {0.0f, -1.2f, 1.0f}, size);

    // The frame whole, so that every leading opaque draw goes last first (in parts only those of the
    // first part do).
    renderer->SetParts(1);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    const Shot image = Shoot();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint passed = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
    glDeleteQueries(1, &query);

    const auto pixel = [&](const glm::vec3& at)
    {
        const float perUnit = height / (2.0f * (at.z + 5.0f) * 0.57735f);
        return image.At(width / 2 + static_cast<int>(at.x * perUnit),
                        height / 2 - static_cast<int>(at.y * perUnit));
    };
    EXPECT_TRUE(Near(pixel(tied), Bytes(second)));
    EXPECT_TRUE(Near(pixel(stacked), Bytes(colours[2])));
    EXPECT_TRUE(Near(pixel({0.0f, -1.2f, -1.0f}), Bytes(nearColour)));
    EXPECT_TRUE(Near(image.At(4, 4), Bytes({0.3f, 0.3f, 0.3f, 1.0f})));
    // Nearest first, the screen-filling ground passes the depth test only where the quads leave it
    // uncovered and the draws that lose a tie pass nothing: about one screen of samples. Drawn in the
    // list's order every quad would pass over the ground as well, a third of a screen more.
    const int samples = std::max(1, renderer->Samples());
    EXPECT_LT(passed, static_cast<GLuint>(width * height * samples * 11 / 10));

    // In parts only the first part's leading draws go last first: the same picture.
    renderer->SetParts(4, 1);
    EXPECT_EQ(Shoot().rgba, image.rgba);
}

TEST_F(GlRendererTest, AMeshWithMoreVerticesThanSixteenBitsHoldDrawsWithEveryOneOfThem)
{
    MakeCamera();
    // Small meshes go up with 16-bit indices; this one's quad sits past vertex 65,535, where 16 bits
    // would wrap round to the unused vertices piled up off to the side.
    Mesh big;
    big.name = "Big";
    const Mesh& quad = *Mesh::Quad();
    const size_t unused = 70000;
    big.positions.assign(unused, glm::vec3(100.0f, 100.0f, 0.0f));
    for (const glm::vec3& corner : quad.positions)
    {
        big.positions.push_back(corner + glm::vec3(-1.0f, 0.0f, 0.0f));
    }
    for (const uint32_t index : quad.indices)
    {
        big.indices.push_back(static_cast<uint32_t>(unused) + index);
    }
    big.RecalculateNormals();
    big.RecalculateBounds();
    const Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const Color green{0.1f, 0.9f, 0.1f, 1.0f};
    MakeMesh("Quad", MakeMaterial(red, false), {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})->SetMesh(&big);
    MakeMesh("Quad", MakeMaterial(green, false), {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const Shot image = Shoot();
    const int unit = static_cast<int>(height / 5.7735f);
    EXPECT_TRUE(Near(image.At(width / 2 - unit, height / 2), Bytes(red)));
    EXPECT_TRUE(Near(image.At(width / 2 + unit, height / 2), Bytes(green)));
    EXPECT_TRUE(Near(image.At(width / 2, height / 2 - unit), Bytes(background)));
    Scene::Active().Clear(); // before `big` goes
}

TEST_F(GlRendererTest, AFrameFlushedInPartsDrawsTheSamePixelsAsOneDrawnWhole)
{
    Screen::SetSize(450, 800);
    Camera* camera = MakeCamera({0.0f, 7.0f, -7.0f});
    camera->transform()->LookAt({0.0f, 0.0f, 0.0f});
    camera->fieldOfView = 50.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
    sun->AddComponent<Light>();
    // Opaque shapes that hide each other (depth kept across parts), see-through quads blended over
    // them in order, and blob shadows drawn from the sprite stream.
    MakeMesh("Plane", MakeMaterial(Color::FromBytes(120, 170, 90), true), {0.0f, 0.0f, 0.0f},
             {1.0f, 1.0f, 1.0f});
    const char* shapes[] = {"Sphere", "Cube", "Capsule", "Torus", "Cylinder"};
    for (int i = 0; i < 12; ++i)
    {
        const glm::vec3 at{-2.5f + 0.45f * static_cast<float>(i), 0.6f, 1.5f - 0.3f * static_cast<float>(i)};
        MeshRenderer* shape = MakeMesh(
            shapes[i % 5], MakeMaterial(Color::FromBytes(60 + 15 * i, 90, 200), true), at, glm::vec3(0.9f));
        shape->gameObject()->AddComponent<BlobShadow>()->offset = {0.0f, 0.02f - at.y, 0.0f};
    }
    for (int i = 0; i < 3; ++i)
    {
        Material* glass = MakeMaterial({0.9f, 0.3f, 0.3f * i, 0.4f}, false, true);
        glass->doubleSided = true;
        const float along = static_cast<float>(i);
        MakeMesh("Quad", glass, {0.8f * along - 0.8f, 1.2f, -2.5f - 0.4f * along}, {1.6f, 1.6f, 1.0f})
            ->transform()
            ->SetEulerAngles({45.0f, 0.0f, 0.0f});
    }

    renderer->SetParts(1);
    const Shot whole = Shoot();
    const int draws = renderer->LastFrameStats().drawCalls;
    EXPECT_EQ(renderer->LastFrameFlushes(), 0);
    ASSERT_GT(draws, 5);
    struct Case
    {
        int parts;
        int64_t fewestTriangles;
        bool afterEveryDraw; // but the last
    };
    for (const Case c : {Case{1000000, 1, true}, Case{3, 1, false}, Case{2, 1, false}})
    {
        SCOPED_TRACE(c.parts);
        renderer->SetParts(c.parts, c.fewestTriangles);
        const Shot parted = Shoot();
        EXPECT_EQ(renderer->LastFrameStats().drawCalls, draws);
        if (c.afterEveryDraw)
        {
            EXPECT_EQ(renderer->LastFrameFlushes(), draws - 1);
        }
        else
        {
            EXPECT_GT(renderer->LastFrameFlushes(), 0);
            EXPECT_LT(renderer->LastFrameFlushes(), c.parts);
        }
        ASSERT_EQ(parted.rgba.size(), whole.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.rgba.size(); ++i)
        {
            differing += parted.rgba[i] != whole.rgba[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(GlRendererTest, TheFrameIsFlushedInPartsOnlyOnASoftwareRasteriserAndTheLogSaysSo)
{
    renderer.reset();
    LogCapture log;
    renderer = GlRenderer::Create(*window);
    ASSERT_NE(renderer, nullptr);
    const int expected = SoftwareFlush::PartsFor(window->RendererName());
    EXPECT_EQ(renderer->Parts(), expected);
    EXPECT_EQ(expected > 1, Smoothing::IsSoftware(window->RendererName()));
    if (expected > 1)
    {
        EXPECT_TRUE(log.Contains(LogLevel::Info, SoftwareFlush::Describe(window->RendererName(), expected)))
            << log.Dump();
    }
    else
    {
        EXPECT_FALSE(log.Contains(LogLevel::Info, "Drawing: ")) << log.Dump();
    }
}
