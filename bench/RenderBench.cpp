// Frame cost of the GL back end (100 lit meshes with shadows; 300 quads of the shared vertex stream;
// 300 interface elements over 100 lit meshes) and of building the draw list headless, with the draw
// calls of each frame; the draw calls of the loading window with a 40-element panel over it.
// GL figures need a display (scripts/bench uses Xvfb).
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The window and the renderer created from it. Members are destroyed in reverse order, so the
// renderer must stay declared after the window it draws to.
struct GlHost
{
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
};

// Opens the window and renderer on the first call and shares them between the GL benchmarks. A
// failure is remembered too: if either could not be made, every later call returns null without
// trying again. Only RunGlFrames calls this, so the headless benchmarks need no display.
GlHost* Host()
{
    static GlHost* host = []
    {
        auto* made = new GlHost();
        Log::SetConsole(false);
        GlWindow::Options options;
        options.title = "RenderBench";
        made->window = GlWindow::Open(options);
        if (made->window)
        {
            // Without waiting for the display's refresh, the timing shows the cost of the frame
            // and not the refresh rate.
            made->window->SetSwapInterval(0);
            made->renderer = GlRenderer::Create(*made->window);
        }
        return made;
    }();
    return host->renderer ? host : nullptr;
}

// The renderers keep pointers to these materials, so they live in a static array that outlasts
// each scene. Do not return them by value or build them per scene.
std::array<Material, 5>& Materials()
{
    static std::array<Material, 5> materials = []
    {
        std::array<Material, 5> made;
        const Color colours[] = {{0.8f, 0.3f, 0.2f, 1.0f},
                                 {0.2f, 0.5f, 0.9f, 1.0f},
                                 {0.9f, 0.8f, 0.3f, 1.0f},
                                 {0.6f, 0.3f, 0.8f, 1.0f},
                                 {0.3f, 0.8f, 0.8f, 1.0f}};
        for (size_t i = 0; i < made.size(); ++i)
        {
            made[i].color = colours[i];
        }
        return made;
    }();
    return materials;
}

// A board-like view: a camera above and behind, a sun, meshes on a grid each with a blob shadow.
void BuildBoard(int meshes, int extraShadows)
{
    Scene::Active().Clear();
    Screen::SetSize(450, 800);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0.0f, 14.0f, -14.0f});
    camera->transform()->LookAt({0.0f, 0.0f, 0.0f});
    camera->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->LookAt({0.4f, -1.0f, 0.6f});
    sun->AddComponent<Light>();
    const char* shapes[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Torus"};
    for (int i = 0; i < meshes; ++i)
    {
        GameObject* object = GameObject::Create("Piece");
        // Ten pieces to a row, one unit apart and centred on the origin for 100 pieces: piece 37
        // stands at x = 2.5, z = -1.5.
        object->transform()->SetPosition({(i % 10) - 4.5f, 0.5f, (i / 10) - 4.5f});
        object->transform()->SetLocalScale(glm::vec3(0.6f));
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(shapes[i % 6]);
        // Six shapes against five materials: the pairing repeats only after 30 pieces, so
        // neighbours differ in both mesh and material.
        renderer->SetSharedMaterial(&Materials()[static_cast<size_t>(i) % Materials().size()]);
        object->AddComponent<BlobShadow>()->offset = {0.0f, -0.48f, 0.0f};
    }
    for (int i = 0; i < extraShadows; ++i)
    {
        GameObject* object = GameObject::Create("Quad");
        // Twenty quads to a row, half a unit apart, with seven heights from 0 to 0.06 in turn.
        // Quad 45 lies at x = -2.5, y = 0.03, z = -3.
        object->transform()->SetPosition({(i % 20) * 0.5f - 5.0f, 0.01f * (i % 7), (i / 20) * 0.5f - 4.0f});
        object->AddComponent<BlobShadow>()->radius = 0.3f;
    }
}

// Four icons of one sprite atlas, written once to a scratch assets folder and loaded from there.
const std::vector<const Sprite*>& Icons()
{
    // Made once per process; later calls return the same sprite pointers, and the scratch folder
    // is gone by then.
    static const std::vector<const Sprite*> icons = []
    {
        std::vector<const Sprite*> loaded;
        const std::filesystem::path previous = Resources::Root();
        // The process id keeps two runs at the same time from writing to, or deleting, each
        // other's folder.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("riftguard-bench-icons-" + std::to_string(getpid()));
        // Sprite::Load takes a name and not a path, so the asset root has to point at the scratch
        // folder while the icons load.
        Resources::SetRoot(dir);
        constexpr int size = 48;
        for (int i = 0; i < 4; ++i)
        {
            std::vector<uint8_t> rgba(size * size * 4);
            for (int p = 0; p < size * size; ++p)
            {
                // Red tells the icons apart (40, 100, 160, 220), green rises with the column and
                // blue with the row. The highest column or row gives 47 * 5 = 235, which still
                // fits a byte. Pixel 100 is column 4 of row 2, so green is 20 and blue is 10.
                rgba[p * 4 + 0] = static_cast<uint8_t>(60 * i + 40);
                rgba[p * 4 + 1] = static_cast<uint8_t>(p % size * 5);
                rgba[p * 4 + 2] = static_cast<uint8_t>(p / size * 5);
                rgba[p * 4 + 3] = 255;
            }
            const std::string name = "Atlas/BenchIcons/icon_" + std::to_string(i);
            PngFile::Write(dir / (name + ".png"), size, size, rgba.data());
            loaded.push_back(Sprite::Load(name));
        }
        // Put back before returning, or later loads such as the loading window's template would
        // look in the deleted folder.
        Resources::SetRoot(previous);
        // With an error code the removal does not throw; a folder that cannot be deleted is left
        // behind and the benchmark goes on.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return loaded;
    }();
    return icons;
}

// Makes a root object carrying a scaler and a canvas. Callers use order 0 for the lower canvas and
// 10 for the one above it.
Canvas* ScreenCanvas(const std::string& name, int sortingOrder)
{
    GameObject* object = GameObject::Create(name, nullptr, true);
    object->layer = 5;
    object->AddComponent<CanvasScaler>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// The cast is unchecked: the object must own a RectTransform. The helpers here ask for one with
// the last argument of GameObject::Create, and a new caller has to do the same.
RectTransform* Place(GameObject* object, glm::vec2 position, glm::vec2 size)
{
    object->layer = 5;
    auto* rt = static_cast<RectTransform*>(object->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// Without a sprite the image is given a null one, as the bars and the panel background are; their
// look then comes from the colour and the shape or fill set on the returned image.
Image* AddImage(Transform* parent, glm::vec2 position, glm::vec2 size, const Color& color,
                const Sprite* sprite = nullptr)
{
    GameObject* object = GameObject::Create("img", parent, true);
    Place(object, position, size);
    Image* image = object->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(sprite);
    return image;
}

Text* AddText(Transform* parent, glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize)
{
    GameObject* object = GameObject::Create("txt", parent, true);
    Place(object, position, size);
    Text* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    return label;
}

// 300 interface elements: 100 cards (icon, amount, filled bar) on two screen canvases.
void BuildInterface300()
{
    const std::vector<const Sprite*>& icons = Icons();
    Canvas* hud = ScreenCanvas("HUD", 0);
    Canvas* window = ScreenCanvas("Window", 10);
    for (int i = 0; i < 100; ++i)
    {
        // Half the cards go to each canvas, so each holds 150 elements.
        // BM_CanvasRebuild_150Elements relies on this split.
        Transform* parent = (i < 50 ? hud : window)->transform();
        // A grid of ten columns 72 apart and ten rows 125 apart, centred across the canvas: card
        // 37 sits at (180, -185). Cards do not overlap, but each one mixes icon, text and bar, so
        // consecutive elements in the hierarchy differ in kind.
        const glm::vec2 at{(i % 10) * 72.0f - 324.0f, (i / 10) * 125.0f - 560.0f};
        AddImage(parent, at + glm::vec2(0.0f, 30.0f), {48.0f, 48.0f}, Color::White(), icons[i % 4]);
        AddText(parent, at + glm::vec2(0.0f, -12.0f), {70.0f, 30.0f}, std::to_string(i * 37) + "K", 20.0f);
        Image* bar = AddImage(parent, at + glm::vec2(0.0f, -45.0f), {64.0f, 12.0f}, {0.3f, 0.8f, 0.4f, 1.0f});
        bar->SetType(Image::Type::Filled);
        bar->SetFillMethod(Image::FillMethod::Horizontal);
        // Runs from 0.05 to 0.95 across a row, so no bar is quite empty or quite full.
        bar->SetFillAmount((i % 10) / 10.0f + 0.05f);
    }
}

// Draw calls the canvases would take if only neighbours in hierarchy order could share a batch.
int CallsInPlainOrder()
{
    int calls = 0;
    // Carried over from one canvas to the next, so a canvas that starts with the texture the
    // previous one ended on adds no call.
    const Texture* last = nullptr;
    for (Canvas* canvas : Canvas::ActiveCanvases())
    {
        const float scale = canvas->pixelScale();
        for (const Canvas::Entry& entry : canvas->Graphics())
        {
            // Elements that are fully transparent or have no geometry are passed over and do not
            // break a run of equal textures.
            if (entry.alpha * entry.graphic->tintColor().a <= 0.0f || entry.graphic->Mesh(scale).Empty())
            {
                continue;
            }
            const Texture* texture = entry.graphic->mainTexture();
            // Only a change of texture costs a call: the order A, B, A counts three, while A, A, B
            // counts two. The gap between this count and uiBatches shows what reordering the
            // elements saves.
            calls += texture != last ? 1 : 0;
            last = texture;
        }
    }
    return calls;
}

// Shared body of the GL benchmarks: it builds the scene, times whole frames, reports the counters
// and empties the scene again. The scene is built only after the host check, so a skipped run
// leaves nothing behind for the next benchmark.
void RunGlFrames(benchmark::State& state, int meshes, int quads, bool interface = false)
{
    GlHost* host = Host();
    if (!host)
    {
        state.SkipWithError("no display for a GL window (run under xvfb-run)");
        return;
    }
    BuildBoard(meshes, quads);
    if (interface)
    {
        BuildInterface300();
    }
    for (auto _ : state)
    {
        host->renderer->RenderFrame();
        glFinish(); // the frame's drawing, not only its submission
    }
    // These figures describe the last frame alone. The scene does not change between frames, so
    // they are reported as they are and not divided by the number of iterations.
    const RenderStats& stats = host->renderer->LastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshesDrawn;
    state.counters["quads"] = stats.shadowsDrawn;
    if (interface)
    {
        state.counters["uiBatches"] = stats.uiBatches;
        state.counters["callsInPlainOrder"] = CallsInPlainOrder();
    }
    Scene::Active().Clear();
}
} // namespace

static void BM_GlFrame_100LitMeshesWithShadows(benchmark::State& state)
{
    RunGlFrames(state, 100, 0);
}
BENCHMARK(BM_GlFrame_100LitMeshesWithShadows)->Unit(benchmark::kMillisecond);

// With no meshes the frame holds only the camera, the sun and 300 blob shadows, so the quads
// dominate.
static void BM_GlFrame_300StreamQuads(benchmark::State& state)
{
    RunGlFrames(state, 0, 300);
}
BENCHMARK(BM_GlFrame_300StreamQuads)->Unit(benchmark::kMillisecond);

// Uses the same board as BM_GlFrame_100LitMeshesWithShadows, so the two can be compared to tell
// the cost of gathering the frame from the cost of drawing it.
static void BM_NullRenderer_100LitMeshesWithShadows(benchmark::State& state)
{
    BuildBoard(100, 0);
    NullRenderer renderer;
    for (auto _ : state)
    {
        renderer.RenderFrame();
    }
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    Scene::Active().Clear();
}
BENCHMARK(BM_NullRenderer_100LitMeshesWithShadows)->Unit(benchmark::kMicrosecond);

static void BM_GlFrame_300InterfaceElementsOver100LitMeshes(benchmark::State& state)
{
    RunGlFrames(state, 100, 0, true);
}
BENCHMARK(BM_GlFrame_300InterfaceElementsOver100LitMeshes)->Unit(benchmark::kMillisecond);

// The same interface over an empty board; set against the run with 100 meshes, it shows how much
// of that frame belongs to the interface.
static void BM_GlFrame_300InterfaceElements(benchmark::State& state)
{
    RunGlFrames(state, 0, 0, true);
}
BENCHMARK(BM_GlFrame_300InterfaceElements)->Unit(benchmark::kMillisecond);

// The loading window as the game ships it, with a 40-element panel over it (background, title, close
// button, 12 rows of icon, name and amount, a footer): draw calls per frame headless.
static void BM_NullRenderer_LoadingWindowAnd40ElementPanel(benchmark::State& state)
{
    Scene::Active().Clear();
    Screen::SetSize(450, 800);
    // Fetched before the template: the first call switches the asset root for a while and restores
    // it.
    const std::vector<const Sprite*>& icons = Icons();
    const Template* loading = Template::Load("ui/Win_LoadingWindow");
    if (!loading)
    {
        state.SkipWithError("ui/Win_LoadingWindow not found");
        return;
    }
    // The loading window sits on the lower canvas, and the panel on the one with order 10. The two
    // are kept apart so that their elements can be counted separately below.
    Canvas* system = ScreenCanvas("SystemLayer", 0);
    Object::Instantiate(loading, system->transform());
    Canvas* normal = ScreenCanvas("NormalLayer", 10);
    Image* panel =
        AddImage(normal->transform(), {0.0f, 0.0f}, {660.0f, 1000.0f}, {0.18f, 0.24f, 0.42f, 1.0f});
    panel->SetShape(Image::Shape::RoundedRect);
    panel->SetCornerRadius(24.0f);
    Transform* root = panel->transform();
    AddText(root, {0.0f, 440.0f}, {500.0f, 70.0f}, "Upgrades", 44.0f);
    AddImage(root, {290.0f, 460.0f}, {56.0f, 56.0f}, Color::White(), icons[3]);
    for (int row = 0; row < 12; ++row)
    {
        // Rows step down by 66 from 360 to -366, which leaves room for the title at 440 and the
        // footer at -460. Three elements in each of 12 rows, plus background, title, close button
        // and footer, make the 40.
        const float y = 360.0f - row * 66.0f;
        // Rows rotate through the first three icons; the fourth is used by the close button alone.
        AddImage(root, {-270.0f, y}, {52.0f, 52.0f}, Color::White(), icons[row % 3]);
        AddText(root, {-60.0f, y}, {320.0f, 50.0f}, "Portal level " + std::to_string(row + 1), 28.0f);
        AddText(root, {220.0f, y}, {160.0f, 50.0f}, std::to_string(12 + row * 7) + ".5K", 28.0f);
    }
    AddText(root, {0.0f, -460.0f}, {500.0f, 50.0f}, "Tap an upgrade to buy it", 26.0f);
    NullRenderer renderer;
    for (auto _ : state)
    {
        renderer.RenderFrame();
    }
    state.counters["elements"] = static_cast<double>(normal->Graphics().size());
    state.counters["loadingElements"] = static_cast<double>(system->Graphics().size());
    // Draw calls and batches cover both canvases together, unlike the two element counts above.
    state.counters["drawCalls"] = renderer.LastFrameStats().drawCalls;
    state.counters["uiBatches"] = renderer.LastFrameStats().uiBatches;
    state.counters["callsInPlainOrder"] = CallsInPlainOrder();
    Scene::Active().Clear();
}
BENCHMARK(BM_NullRenderer_LoadingWindowAnd40ElementPanel)->Unit(benchmark::kMicrosecond);

// Rebuilding the batches of a canvas of 150 elements after one of them changed (a bar filling up),
// as happens whenever an amount on screen moves.
static void BM_CanvasRebuild_150Elements(benchmark::State& state)
{
    Scene::Active().Clear();
    Screen::SetSize(450, 800);
    BuildInterface300();
    Canvas* hud = Canvas::ActiveCanvases().front();
    Image* bar = nullptr;
    for (const Canvas::Entry& entry : hud->Graphics())
    {
        // The canvas also holds text and plain icons, so both the type and the fill mode are
        // tested. There is no break: the last filled bar found is the one used. The loop below
        // uses it unchecked and depends on BuildInterface300 having placed bars on this canvas.
        if (auto* image = dynamic_cast<Image*>(entry.graphic); image && image->type() == Image::Type::Filled)
        {
            bar = image;
        }
    }
    // Builds the batches once before the baseline is read, so the first build is neither timed nor
    // counted.
    hud->Batches();
    const int before = hud->rebuildCount();
    float amount = 0.0f;
    for (auto _ : state)
    {
        // Climbs by 0.01 and drops back to 0 once past 0.9, so every iteration sets a value
        // different from the last. Setting the same amount again would not be the change this
        // benchmark means to time.
        amount = amount > 0.9f ? 0.0f : amount + 0.01f;
        bar->SetFillAmount(amount);
        // Asking for the batches is part of the measured work: the setter alone would leave out
        // the rebuild.
        benchmark::DoNotOptimize(hud->Batches().data());
    }
    // Compare with the iteration count: one rebuild for each change is what the timing assumes.
    state.counters["rebuilds"] = hud->rebuildCount() - before;
    state.counters["batches"] = static_cast<double>(hud->Batches().size());
    Scene::Active().Clear();
}
BENCHMARK(BM_CanvasRebuild_150Elements)->Unit(benchmark::kMicrosecond);
