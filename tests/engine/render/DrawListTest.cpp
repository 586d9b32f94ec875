// The draw list every back end draws from, counted through the null renderer: what is drawn, in
// which order, what the camera culls, and how drawing joins into few calls.
#include "engine/render/DrawList.h"
#include "engine/camera/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DrawCanvas.h"
#include "engine/render/InterfaceSource.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int hiddenLayer = 8;

class DrawListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Screen::SetSize(450, 800);
        opaqueA.name = "A";
        opaqueB.name = "B";
        glass.name = "Glass";
        glass.transparent = true;
    }
    void TearDown() override
    {
        Renderer::Install(nullptr);
        Scene::Active().Clear();
    }

    Camera* MakeCamera()
    {
        GameObject* object = GameObject::Create("Main Camera");
        object->tag = "MainCamera";
        object->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        Camera* camera = object->AddComponent<Camera>();
        camera->cullingMask &= ~(1u << hiddenLayer);
        return camera;
    }

    MeshRenderer* Make(const std::string& name, const Material* material, const glm::vec3& at, int layer = 0,
                       const std::string& mesh = "Cube")
    {
        GameObject* object = GameObject::Create(name);
        object->layer = layer;
        object->transform()->SetPosition(at);
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    BlobShadow* Shadow(const glm::vec3& at, int layer = 0)
    {
        GameObject* object = GameObject::Create("Feet");
        object->layer = layer;
        object->transform()->SetPosition(at);
        return object->AddComponent<BlobShadow>();
    }

    // The board of the tests below: 3 opaque cubes, 2 transparent spheres, 3 culled cubes, 2 shadows
    // seen and one on the hidden layer.
    void MakeBoard()
    {
        MakeCamera();
        Make("a1", &opaqueA, {-1.0f, 0.0f, 0.0f});
        Make("b1", &opaqueB, {0.0f, 0.0f, 0.0f});
        Make("a2", &opaqueA, {1.0f, 0.0f, 0.0f});
        Make("near glass", &glass, {0.0f, 0.0f, 1.0f}, 0, "Sphere");
        Make("far glass", &glass, {0.0f, 0.0f, 5.0f}, 0, "Sphere");
        Make("hidden layer", &opaqueA, {0.0f, 1.0f, 0.0f}, hiddenLayer);
        Make("behind the camera", &opaqueA, {0.0f, 0.0f, -20.0f});
        Make("far off to the side", &opaqueB, {100.0f, 0.0f, 0.0f});
        Shadow({-1.0f, -0.5f, 0.0f});
        Shadow({1.0f, -0.5f, 0.0f});
        Shadow({0.0f, -0.5f, 0.0f}, hiddenLayer);
        GameObject* off = GameObject::Create("switched off");
        off->AddComponent<MeshRenderer>();
        off->SetActive(false);
    }

    static std::string NameOf(const DrawList& list, const DrawCommand& command)
    {
        for (MeshRenderer* renderer : MeshRenderer::Enabled())
        {
            if (renderer->transform()->localToWorldMatrix() == list.Model(command) &&
                renderer->sharedMesh() == command.mesh)
            {
                return renderer->gameObject()->name;
            }
        }
        return "?";
    }

    Material opaqueA;
    Material opaqueB;
    Material glass;
};
} // namespace

TEST_F(DrawListTest, OpaqueThenShadowsThenTransparentFarthestFirstWithCulledMeshesLeftOut)
{
    MakeBoard();
    DrawList list;
    list.Build(true);
    const RenderStats& stats = list.Stats();
    EXPECT_EQ(stats.meshesDrawn, 5);
    EXPECT_EQ(stats.meshesCulled, 3);
    EXPECT_EQ(stats.shadowsDrawn, 2);
    EXPECT_EQ(stats.drawCalls, 6) << "the two shadows share one call";

    const std::vector<DrawCommand>& commands = list.Commands();
    ASSERT_EQ(commands.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(commands[i].kind, DrawKind::Mesh);
        EXPECT_NE(commands[i].material, &glass);
    }
    // Opaque meshes are grouped by material: both of A next to each other.
    EXPECT_TRUE((commands[0].material == commands[1].material) ||
                (commands[1].material == commands[2].material));
    EXPECT_EQ(commands[3].kind, DrawKind::Sprites);
    EXPECT_EQ(commands[3].texture, DrawList::SoftDot());
    EXPECT_EQ(commands[3].indexCount, 12u);
    EXPECT_EQ(NameOf(list, commands[4]), "far glass");
    EXPECT_EQ(NameOf(list, commands[5]), "near glass");
    for (const DrawCommand& command : commands)
    {
        EXPECT_EQ(command.view, DrawView::Main);
    }
}

TEST_F(DrawListTest, NullRendererCountsWhatTheGeometryBuildDrawsWithoutMakingVertices)
{
    MakeBoard();
    DrawList full;
    full.Build(true);
    Renderer::Install(NullRenderer::Create());
    FrameLoop::RunFrame(1.0f / 60.0f); // the Render phase draws through the installed renderer
    const auto* null = static_cast<const NullRenderer*>(Renderer::Current());
    const RenderStats& counted = null->LastFrameStats();
    EXPECT_EQ(counted.drawCalls, full.Stats().drawCalls);
    EXPECT_EQ(counted.meshesDrawn, full.Stats().meshesDrawn);
    EXPECT_EQ(counted.meshesCulled, full.Stats().meshesCulled);
    EXPECT_EQ(counted.shadowsDrawn, full.Stats().shadowsDrawn);
    ASSERT_EQ(null->LastFrame().Commands().size(), full.Commands().size());
    for (size_t i = 0; i < full.Commands().size(); ++i)
    {
        EXPECT_EQ(null->LastFrame().Commands()[i].kind, full.Commands()[i].kind) << i;
        EXPECT_EQ(null->LastFrame().Commands()[i].indexCount, full.Commands()[i].indexCount) << i;
    }
    EXPECT_TRUE(null->LastFrame().Vertices().empty());
    EXPECT_EQ(full.Vertices().size(), 8u); // two shadow quads
    EXPECT_FALSE(Renderer::Current()->Screenshot("/tmp/never.png"));
}

TEST_F(DrawListTest, SeeThroughTintMovesAnOpaqueMeshIntoTheTransparentPass)
{
    MakeCamera();
    Make("solid", &opaqueA, {0.0f, 0.0f, 0.0f});
    MeshRenderer* flashing = Make("fading", &opaqueA, {0.0f, 0.0f, 3.0f});
    flashing->SetColor({1.0f, 1.0f, 1.0f, 0.5f});
    DrawList list;
    list.Build(false);
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(NameOf(list, list.Commands()[0]), "solid");
    EXPECT_EQ(NameOf(list, list.Commands()[1]), "fading");
    EXPECT_FLOAT_EQ(list.Commands()[1].color.a, 0.5f);

    // Closer than the solid one now, yet still after it: transparency always comes last.
    flashing->transform()->SetPosition({0.0f, 0.0f, -3.0f});
    list.Build(false);
    EXPECT_EQ(NameOf(list, list.Commands()[1]), "fading");
}

TEST_F(DrawListTest, CullingMaskDecidesPerLayerAndWithoutACameraNothingIsDrawn)
{
    Camera* camera = MakeCamera();
    Make("board", &opaqueA, {0.0f, 0.0f, 0.0f}, 0);
    Make("bar", &opaqueA, {0.0f, 0.0f, 0.0f}, 5);
    camera->cullingMask = ~(1u << 5); // the board camera hides the interface layer
    DrawList list;
    list.Build(false);
    EXPECT_EQ(list.Stats().meshesDrawn, 1);
    EXPECT_EQ(list.Stats().meshesCulled, 1);
    camera->cullingMask = 0xFFFFFFFFu;
    list.Build(false);
    EXPECT_EQ(list.Stats().meshesDrawn, 2);

    camera->gameObject()->SetActive(false);
    list.Build(false);
    EXPECT_EQ(list.Stats().meshesDrawn, 0);
    EXPECT_EQ(list.Stats().meshesCulled, 2);
    EXPECT_EQ(list.Stats().drawCalls, 0);
}

TEST_F(DrawListTest, InterfaceCameraSpansTheInterfacePlane)
{
    struct Case
    {
        int width;
        int height;
    };
    for (const Case c : {Case{450, 800}, Case{800, 450}})
    {
        Screen::SetSize(c.width, c.height);
        const float halfHeight = 7.5f * c.height / c.width / 2.0f;
        const glm::mat4 m = DrawList::InterfaceViewProjection();
        const glm::vec4 corner = m * glm::vec4(3.75f, halfHeight, 100.0f, 1.0f);
        EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f) << c.width;
        EXPECT_NEAR(corner.y / corner.w, 1.0f, 1e-5f) << c.width;
        const float depth = corner.z / corner.w;
        EXPECT_GT(depth, -1.0f);
        EXPECT_LT(depth, 1.0f);
        const glm::vec4 centre = m * glm::vec4(0.0f, 0.0f, 100.0f, 1.0f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    }
    Screen::SetSize(450, 800);
}

TEST_F(DrawListTest, OpaqueMeshesComeGroupedByMaterialThenMeshInTheOrderFound)
{
    MakeCamera();
    // Found in this order; "a1 cube" and "a3 cube" share material and mesh.
    Make("a1 cube", &opaqueA, {-2.0f, 0.0f, 0.0f});
    Make("b1 sphere", &opaqueB, {-1.0f, 0.0f, 0.0f}, 0, "Sphere");
    Make("a2 sphere", &opaqueA, {0.0f, 0.0f, 0.0f}, 0, "Sphere");
    Make("a3 cube", &opaqueA, {1.0f, 0.0f, 0.0f});
    Make("b2 cube", &opaqueB, {2.0f, 0.0f, 0.0f});
    DrawList list;
    list.Build(false);
    const std::vector<DrawCommand>& commands = list.Commands();
    ASSERT_EQ(commands.size(), 5u);
    std::vector<std::string> order;
    for (const DrawCommand& command : commands)
    {
        order.push_back(NameOf(list, command));
    }
    // Each material, and each mesh within it, is one run of draws: the back end switches state once.
    std::vector<std::pair<const Material*, const Mesh*>> runs;
    for (const DrawCommand& command : commands)
    {
        if (runs.empty() || runs.back() != std::make_pair(command.material, command.mesh))
        {
            runs.emplace_back(command.material, command.mesh);
        }
    }
    EXPECT_EQ(runs.size(), 4u) << ::testing::PrintToString(order);
    EXPECT_TRUE(commands[0].material == commands[2].material || commands[2].material == commands[4].material)
        << ::testing::PrintToString(order);
    const auto at = [&](const std::string& name)
    { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_EQ(at("a3 cube"), at("a1 cube") + 1) << ::testing::PrintToString(order);
}

namespace
{
// Canvases as the interface hands them in, counting how often their geometry is asked for.
struct FakeCanvas final : DrawCanvas
{
    bool onScreen = true;
    const Transform* root = nullptr;
    int layer = 0;
    std::vector<UIDrawBatch> batches;
    int asked = 0;

    bool DrawnOnScreen() const override { return onScreen; }
    const Transform* DrawRoot() const override { return root; }
    int DrawLayer() const override { return layer; }
    const std::vector<UIDrawBatch>& DrawBatches(bool /*geometry*/) override
    {
        ++asked;
        return batches;
    }
};

struct FakeInterface : InterfaceSource
{
    std::vector<DrawCanvas*> canvases;
    const std::vector<DrawCanvas*>& Canvases() override { return canvases; }
    glm::vec2 PlaneSize() const override { return {4.0f, 2.0f}; }
};

UIDrawBatch Quad()
{
    UIDrawBatch batch;
    batch.texture = Texture::White();
    batch.vertices.resize(4);
    batch.indices = {0, 1, 2, 0, 2, 3};
    return batch;
}
} // namespace

TEST_F(DrawListTest, InstalledInterfaceIsDrawnOnItsPlaneAndWorldCanvasesOnlyWhenTheirLayerIsSeen)
{
    InterfaceSource* before = InterfaceSource::Installed();
    FakeInterface ui;
    InterfaceSource::Install(&ui);

    Camera* camera = MakeCamera();
    GameObject* screenRoot = GameObject::Create("screen root");
    GameObject* worldRoot = GameObject::Create("world root");
    worldRoot->transform()->SetPosition({0.0f, 0.0f, 3.0f});
    FakeCanvas screen;
    screen.root = screenRoot->transform();
    screen.batches = {Quad()};
    FakeCanvas world;
    world.onScreen = false;
    world.root = worldRoot->transform();
    world.layer = hiddenLayer;
    world.batches = {Quad()};
    ui.canvases = {&screen, &world};

    DrawList list;
    list.Build(true);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].view, DrawView::Interface);
    EXPECT_FALSE(list.Commands()[0].depthTest);
    EXPECT_EQ(list.Commands()[0].indexCount, 6u);
    EXPECT_EQ(world.asked, 0) << "a canvas no camera sees builds nothing";
    EXPECT_EQ(list.Stats().uiBatches, 1);

    camera->cullingMask = 0xFFFFFFFFu;
    list.Build(true);
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].view, DrawView::Main) << "the world canvas among the board's see-through";
    EXPECT_EQ(list.Commands()[1].view, DrawView::Interface);
    EXPECT_EQ(world.asked, 1);
    EXPECT_EQ(list.Vertices().size(), 8u);

    // The interface camera spans the plane the interface reports.
    const glm::vec4 corner = DrawList::InterfaceViewProjection() * glm::vec4(2.0f, 1.0f, 100.0f, 1.0f);
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y / corner.w, 1.0f, 1e-5f);

    InterfaceSource::Install(before);
}

TEST_F(DrawListTest, RendererAndShadowFollowTheirTreeIntoAndOutOfAScreenCanvasFromFrameToFrame)
{
    InterfaceSource* before = InterfaceSource::Installed();
    FakeInterface ui;
    InterfaceSource::Install(&ui);

    MakeCamera();
    GameObject* screenRoot = GameObject::Create("screen root");
    FakeCanvas screen;
    screen.root = screenRoot->transform();
    ui.canvases = {&screen};
    GameObject* holder = GameObject::Create("holder");
    MeshRenderer* cube = Make("cube", &opaqueA, {0.0f, 0.0f, 0.0f});
    cube->transform()->SetParent(holder->transform());
    cube->gameObject()->AddComponent<BlobShadow>(); // on the board only, never under a screen layer

    DrawList list;
    // The view the one mesh command is drawn in (a screen layer also starts with a depth clear); the
    // shadow goes with it, drawn on the board and left out under the canvas.
    const auto viewOfCube = [&]
    {
        list.Build(true);
        std::vector<DrawView> meshViews;
        for (const DrawCommand& command : list.Commands())
        {
            if (command.kind == DrawKind::Mesh)
            {
                meshViews.push_back(command.view);
            }
        }
        EXPECT_EQ(meshViews.size(), 1u);
        const DrawView view = meshViews.empty() ? DrawView::Main : meshViews[0];
        EXPECT_EQ(list.Stats().shadowsDrawn, view == DrawView::Main ? 1 : 0);
        return view;
    };
    EXPECT_EQ(viewOfCube(), DrawView::Main);
    EXPECT_EQ(viewOfCube(), DrawView::Main) << "the same answer from what was remembered";

    // An ancestor moved under the canvas carries the renderer with it.
    holder->transform()->SetParent(screenRoot->transform());
    EXPECT_EQ(viewOfCube(), DrawView::Interface);
    EXPECT_EQ(viewOfCube(), DrawView::Interface);

    // The canvas stops drawing on screen: the renderer is the board's again.
    screen.onScreen = false;
    screen.layer = hiddenLayer;
    EXPECT_EQ(viewOfCube(), DrawView::Main);
    screen.onScreen = true;
    EXPECT_EQ(viewOfCube(), DrawView::Interface);

    // Taken back out; then switched off and on again under the canvas.
    cube->transform()->SetParent(nullptr);
    EXPECT_EQ(viewOfCube(), DrawView::Main);
    cube->transform()->SetParent(screenRoot->transform());
    cube->gameObject()->SetActive(false);
    list.Build(true);
    EXPECT_TRUE(std::none_of(list.Commands().begin(), list.Commands().end(),
                             [](const DrawCommand& command) { return command.kind == DrawKind::Mesh; }));
    cube->gameObject()->SetActive(true);
    EXPECT_EQ(viewOfCube(), DrawView::Interface);

    InterfaceSource::Install(before);
}

TEST_F(DrawListTest, RendererDeepBelowAMovedAncestorFollowsItWhileMovesElsewhereLeaveItAsItWas)
{
    InterfaceSource* before = InterfaceSource::Installed();
    FakeInterface ui;
    InterfaceSource::Install(&ui);

    MakeCamera();
    GameObject* screenRoot = GameObject::Create("screen root");
    FakeCanvas screen;
    screen.root = screenRoot->transform();
    ui.canvases = {&screen};
    // pool root > enemy > body > cube, as a pooled copy sits before it is handed out.
    GameObject* poolRoot = GameObject::Create("pool root");
    GameObject* enemy = GameObject::Create("enemy");
    GameObject* body = GameObject::Create("body");
    MeshRenderer* cube = Make("cube", &opaqueA, {0.0f, 0.0f, 0.0f});
    enemy->transform()->SetParent(poolRoot->transform());
    body->transform()->SetParent(enemy->transform());
    cube->transform()->SetParent(body->transform());
    GameObject* other = GameObject::Create("other");

    DrawList list;
    const auto meshViews = [&]
    {
        list.Build(true);
        std::vector<DrawView> views;
        for (const DrawCommand& command : list.Commands())
        {
            if (command.kind == DrawKind::Mesh)
            {
                views.push_back(command.view);
            }
        }
        return views;
    };
    EXPECT_EQ(meshViews(), std::vector<DrawView>{DrawView::Main});

    // The pool's root, three levels up, is moved under the screen canvas: the cube goes with it.
    poolRoot->transform()->SetParent(screenRoot->transform());
    EXPECT_EQ(meshViews(), std::vector<DrawView>{DrawView::Interface});

    // Other objects coming and going, and re-parented away from the cube's line, change nothing.
    other->transform()->SetParent(screenRoot->transform());
    GameObject* passing = GameObject::Create("passing");
    passing->transform()->SetParent(other->transform());
    Object::Destroy(passing);
    Scene::Active().FlushDestroyed();
    EXPECT_EQ(meshViews(), std::vector<DrawView>{DrawView::Interface});

    // The middle of the line is taken out to the top of the scene, then handed back under the canvas.
    enemy->transform()->SetParent(nullptr);
    EXPECT_EQ(meshViews(), std::vector<DrawView>{DrawView::Main});
    enemy->transform()->SetParent(other->transform());
    EXPECT_EQ(meshViews(), std::vector<DrawView>{DrawView::Interface});

    // The object the line sits under goes away, and the cube with it.
    Object::Destroy(other);
    Scene::Active().FlushDestroyed();
    EXPECT_TRUE(meshViews().empty()) << "the cube went with the object it sat under";

    InterfaceSource::Install(before);
}

// Renderers remember their bounds and whether the camera saw them; a list kept from frame to frame
// must follow every change that could make that memory stale.
TEST_F(DrawListTest, RemembersWhatWasCulledOnlyWhileNothingAboutItChanged)
{
    Camera* camera = MakeCamera();
    MeshRenderer* cube = Make("cube", &opaqueA, {0.0f, 0.0f, 0.0f});
    Make("still", &opaqueB, {1.0f, 0.0f, 0.0f});
    DrawList list;
    auto drawn = [&](const std::string& name)
    {
        list.Build(false);
        const std::vector<DrawCommand>& commands = list.Commands();
        return std::count_if(commands.begin(), commands.end(),
                             [&](const DrawCommand& c)
                             { return c.kind == DrawKind::Mesh && NameOf(list, c) == name; });
    };
    ASSERT_EQ(drawn("cube"), 1);
    ASSERT_EQ(drawn("cube"), 1);

    // Moved out of view, then a parent brings it back.
    cube->transform()->SetPosition({100.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 0);
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({-100.0f, 0.0f, 0.0f});
    cube->transform()->SetParent(holder->transform(), false);
    cube->transform()->SetLocalPosition({100.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 1);
    holder->transform()->SetPosition({-300.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 0) << "an ancestor's move";
    holder->transform()->SetPosition({-100.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 1);

    // The camera turns away and back: the cube did not move, the answer must.
    camera->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 0);
    EXPECT_EQ(drawn("still"), 0);
    camera->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 1);
    EXPECT_EQ(drawn("still"), 1);

    // Grown in place: a far cube seen again once its scale reaches into view.
    cube->transform()->SetPosition({0.0f, 60.0f, 0.0f});
    EXPECT_EQ(drawn("cube"), 0);
    cube->transform()->SetLocalScale(glm::vec3(200.0f));
    EXPECT_EQ(drawn("cube"), 1);
    cube->transform()->SetLocalScale(glm::vec3(1.0f));
    cube->transform()->SetPosition({0.0f, 0.0f, 0.0f});

    // Disabled renderers drop out and come back.
    cube->SetEnabled(false);
    EXPECT_EQ(drawn("cube"), 0);
    cube->SetEnabled(true);
    EXPECT_EQ(drawn("cube"), 1);
}

TEST_F(DrawListTest, MeshAndMaterialSetAgainAreDrawnFromTheNextFrame)
{
    MakeCamera();
    MeshRenderer* renderer = Make("shape", &opaqueA, {0.0f, 0.0f, 0.0f});
    DrawList list;
    auto only = [&]
    {
        list.Build(false);
        EXPECT_EQ(list.Commands().size(), 1u);
        return list.Commands().empty() ? DrawCommand{} : list.Commands()[0];
    };
    EXPECT_EQ(only().mesh, Mesh::Cube());
    renderer->SetMesh("Sphere");
    EXPECT_EQ(only().mesh, Mesh::Get("Sphere"));
    EXPECT_EQ(renderer->meshName(), "Sphere");
    renderer->SetMesh(Mesh::Quad());
    EXPECT_EQ(only().mesh, Mesh::Quad());
    EXPECT_EQ(renderer->meshName(), Mesh::Quad()->name);

    EXPECT_EQ(only().material, &opaqueA);
    renderer->SetSharedMaterial(&opaqueB);
    EXPECT_EQ(only().material, &opaqueB);
    EXPECT_EQ(renderer->materialPath(), "B");
    renderer->SetMaterial("");
    EXPECT_EQ(only().material, Material::Default());

    // A mesh whose bounds are worked out again (a far-off shape made small) is culled again.
    Mesh custom;
    custom.name = "custom";
    custom.positions = {{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}};
    custom.indices = {0, 1, 2};
    custom.RecalculateBounds();
    renderer->SetMesh(&custom);
    EXPECT_EQ(only().mesh, &custom);
    custom.positions = {{200.0f, 0.0f, 0.0f}, {200.1f, 0.0f, 0.0f}, {200.0f, 0.1f, 0.0f}};
    custom.RecalculateBounds();
    list.Build(false);
    EXPECT_TRUE(list.Commands().empty()) << "culled by its new bounds";
}

// Mesh commands keep their model matrix in the list's own array: every command of every pass (the
// sorted opaque, the see-through, a screen layer's) must carry its renderer's matrix of this frame,
// also when the opaque order is reused from the frame before.
TEST_F(DrawListTest, EveryMeshCommandCarriesItsRenderersMatrixOfThisFrame)
{
    InterfaceSource* before = InterfaceSource::Installed();
    FakeInterface ui;
    InterfaceSource::Install(&ui);
    MakeCamera();
    GameObject* screenRoot = GameObject::Create("screen root");
    FakeCanvas screen;
    screen.root = screenRoot->transform();
    ui.canvases = {&screen};

    std::vector<MeshRenderer*> renderers = {
        Make("a1", &opaqueA, {-1.0f, 0.0f, 0.0f}),
        Make("b1", &opaqueB, {0.0f, 0.5f, 0.0f}),
        Make("a2", &opaqueA, {1.0f, 0.0f, 0.0f}),
        Make("glass", &glass, {0.0f, 0.0f, 2.0f}, 0, "Sphere"),
        Make("on screen", &opaqueB, {0.0f, 0.0f, 20.0f}),
    };
    renderers[4]->transform()->SetParent(screenRoot->transform());
    DrawList list;
    for (int frame = 0; frame < 4; ++frame)
    {
        list.Build(false);
        std::vector<std::string> names;
        for (const DrawCommand& command : list.Commands())
        {
            if (command.kind == DrawKind::Mesh)
            {
                names.push_back(NameOf(list, command));
            }
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "b1", "glass", "on screen"})) << frame;
        // Every one moves a little (and turns) before the next frame; the keys stay as they were.
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            Transform* t = renderers[i]->transform();
            t->SetLocalPosition(t->localPosition() +
                                glm::vec3(0.01f * static_cast<float>(i + 1), 0.0f, 0.0f));
            t->SetLocalEulerAngles({0.0f, 7.0f * static_cast<float>(frame + 1), 0.0f});
        }
    }
    InterfaceSource::Install(before);
}

// Culling keeps exactly the spheres that reach inside every plane of the camera's view volume: a grid
// of cubes across the volume's edges, seen from a camera that moves and turns between frames, is
// drawn as a plain sphere-against-plane test of the same planes says.
TEST_F(DrawListTest, CulledMeshesAreThoseWhollyOutsideAPlaneOfTheViewVolume)
{
    Camera* camera = MakeCamera();
    std::vector<MeshRenderer*> cubes;
    for (float x = -14.0f; x <= 14.0f; x += 0.73f)
    {
        for (float y = -9.0f; y <= 9.0f; y += 0.91f)
        {
            cubes.push_back(Make("cube", &opaqueA, {x, y, (x + y) * 0.5f}));
        }
    }
    // Along the view: behind the camera, across the near plane, out past the far one.
    camera->farClipPlane = 60.0f;
    for (float z = -14.0f; z <= 70.0f; z += 0.37f)
    {
        cubes.push_back(Make("cube", &opaqueA, {0.0f, 0.0f, z}));
    }
    const auto expectedDrawn = [&]
    {
        const glm::mat4 m = camera->viewProjectionMatrix();
        glm::vec4 planes[6];
        for (int axis = 0; axis < 3; ++axis)
        {
            const glm::vec4 row(m[0][axis], m[1][axis], m[2][axis], m[3][axis]);
            const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
            planes[2 * axis] = w + row;
            planes[2 * axis + 1] = w - row;
        }
        int drawn = 0;
        for (const MeshRenderer* cube : cubes)
        {
            const Mesh& mesh = *cube->sharedMesh();
            const Transform* t = cube->transform();
            const glm::vec3 centre(t->localToWorldMatrix() * glm::vec4(mesh.boundsCenter, 1.0f));
            const glm::vec3 scale = t->lossyScale();
            const float radius =
                mesh.boundsRadius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            drawn += std::none_of(std::begin(planes), std::end(planes),
                                  [&](glm::vec4 plane)
                                  {
                                      const float length = glm::length(glm::vec3(plane));
                                      plane = length > 0.0f ? plane / length : plane;
                                      return glm::dot(glm::vec3(plane), centre) + plane.w < -radius;
                                  });
        }
        return drawn;
    };
    DrawList list;
    const struct
    {
        glm::vec3 at;
        glm::vec3 angles;
    } views[] = {
        {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}},      {{3.0f, -2.0f, -12.0f}, {5.0f, 20.0f, 0.0f}},
        {{-6.0f, 4.0f, -6.0f}, {-15.0f, -35.0f, 10.0f}}, {{0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& view : views)
    {
        camera->transform()->SetPosition(view.at);
        camera->transform()->SetEulerAngles(view.angles);
        list.Build(false);
        const int drawn = expectedDrawn();
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, static_cast<int>(cubes.size()));
        EXPECT_EQ(list.Stats().meshesDrawn, drawn) << view.at.x << "," << view.at.y << "," << view.at.z;
        EXPECT_EQ(list.Stats().meshesCulled, static_cast<int>(cubes.size()) - drawn);
    }
}
