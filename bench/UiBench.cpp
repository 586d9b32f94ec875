// Interface batching: the cost of rebuilding the draw batches of a window-sized canvas
// (about 200 graphics and 40 texts), when nothing changed, when it moved, when every mesh is new,
// when one label ticks, and a pointer raycast over it.
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Owns the texture and sprite that the images point to, and icon.texture points into the same
// object, so a Window has to stay at one address for as long as its canvas is used.
struct Window
{
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<Text*> texts;
    Texture iconTexture{64, 64};
    Sprite icon;
};

// The unchecked cast relies on Create, called with true, giving the object a RectTransform.
GameObject* Node(const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size)
{
    GameObject* object = GameObject::Create(name, parent, true);
    auto* rt = static_cast<RectTransform*>(object->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return object;
}

// The static initializer builds the window on the first call and later calls get the same one.
// Changes made by one benchmark, such as the panel's position or the first label's text, therefore
// carry over to the next.
Window& BuildWindow()
{
    static Window* window = []
    {
        Log::SetConsole(false);
        Scene::Active().Clear();
        Screen::SetSize(1080, 2340);
        auto* w = new Window();
        w->icon.texture = &w->iconTexture;
        w->icon.size = {64.0f, 64.0f};
        w->icon.border = {16.0f, 16.0f, 16.0f, 16.0f};
        GameObject* root = GameObject::Create("Canvas", nullptr, true);
        root->AddComponent<CanvasScaler>();
        w->canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* panel = Node("Panel", root->transform(), {0, 0}, {700, 1500});
        w->panel = static_cast<RectTransform*>(panel->transform());
        panel->AddComponent<Image>()->SetShape(Image::Shape::RoundedRect);
        // 40 rows: a rounded background, an icon, a filled bar, two plain pieces and a label each.
        for (int row = 0; row < 40; ++row)
        {
            // Rows are 36 apart and 34 high, which leaves a gap of 2. Their centres run from 720
            // down to 720 - 39 * 36 = -684, inside the panel's half height of 750.
            const float y = 720.0f - static_cast<float>(row) * 36.0f;
            GameObject* line = Node("Row" + std::to_string(row), panel->transform(), {0, y}, {680, 34});
            Image* background = line->AddComponent<Image>();
            background->SetShape(Image::Shape::RoundedRect);
            background->SetCornerRadius(10.0f);
            background->SetBorderWidth(2.0f);
            w->graphics.push_back(background);
            Image* icon = Node("Icon", line->transform(), {-300, 0}, {30, 30})->AddComponent<Image>();
            icon->SetSprite(&w->icon);
            // Odd rows use the sliced type and even rows the simple one, so both kinds of mesh are
            // in the mix.
            icon->SetType(row % 2 ? Image::Type::Sliced : Image::Type::Simple);
            w->graphics.push_back(icon);
            Image* bar = Node("Bar", line->transform(), {0, -8}, {300, 10})->AddComponent<Image>();
            bar->SetType(Image::Type::Filled);
            // Every third row, starting with row 0, is radial: 14 of the 40. The other 26 are
            // horizontal.
            bar->SetFillMethod(row % 3 ? Image::FillMethod::Horizontal : Image::FillMethod::Radial360);
            // Fills run from 0.30 in the first row to 0.69 in the last, so no bar is empty or
            // full.
            bar->SetFillAmount(0.3f + 0.01f * static_cast<float>(row));
            w->graphics.push_back(bar);
            for (int k = 0; k < 2; ++k)
            {
                Image* piece = Node("Piece", line->transform(), {200.0f + 40.0f * k, 0}, {30, 30})
                                   ->AddComponent<Image>();
                // Only the second piece of a row has a shadow, so plain and effect-modified meshes
                // sit side by side.
                if (k == 1)
                {
                    piece->gameObject()->AddComponent<Shadow>();
                }
                w->graphics.push_back(piece);
            }
            GameObject* labelObject = Node("Label", line->transform(), {-120, 0}, {300, 34});
            Text* label = labelObject->AddComponent<Text>();
            label->SetText("Portal level " + std::to_string(row + 1) + "  x" + std::to_string(row * 37));
            label->SetFontSize(24.0f);
            label->SetAlignment(TextAnchor::MiddleLeft);
            if (row % 4 == 0)
            {
                labelObject->AddComponent<Outline>();
            }
            w->texts.push_back(label);
            // A label is also a graphic, and listing it here lets the every-mesh benchmark dirty
            // it too. A row adds six entries, 240 in all.
            w->graphics.push_back(label);
        }
        // Batches once during setup, so that the first build is not charged to whichever benchmark
        // runs first.
        w->canvas->Batches();
        return w;
    }();
    return *window;
}

// Runs after the timed loop, so its own call to Batches is not measured. The extra graphic is the
// panel's image, which is not in the list: 240 + 1 = 241.
void Report(benchmark::State& state, Window& w)
{
    const std::vector<UIDrawBatch>& batches = w.canvas->Batches();
    size_t vertices = 0;
    for (const UIDrawBatch& batch : batches)
    {
        vertices += batch.vertices.size();
    }
    state.counters["graphics"] = static_cast<double>(w.graphics.size() + 1);
    state.counters["batches"] = static_cast<double>(batches.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
} // namespace

static void BM_CanvasBatchesUnchanged(benchmark::State& state)
{
    Window& w = BuildWindow();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(w.canvas->Batches().data());
    }
    Report(state, w);
}
BENCHMARK(BM_CanvasBatchesUnchanged);

static void BM_CanvasRebuildAfterMove(benchmark::State& state)
{
    Window& w = BuildWindow();
    float x = 0.0f;
    for (auto _ : state)
    {
        // x steps through 0 to 11 and starts over, so it differs from the value before it on each
        // pass and the panel really moves.
        x = x > 10.0f ? 0.0f : x + 1.0f;
        w.panel->SetAnchoredPosition({x, 0.0f});
        benchmark::DoNotOptimize(w.canvas->Batches().data());
    }
    Report(state, w);
}
BENCHMARK(BM_CanvasRebuildAfterMove);

static void BM_CanvasRebuildEveryMesh(benchmark::State& state)
{
    Window& w = BuildWindow();
    for (auto _ : state)
    {
        // Covers the 240 listed graphics. The panel's own background is not among them and is not
        // marked.
        for (Graphic* graphic : w.graphics)
        {
            graphic->SetVerticesDirty();
        }
        benchmark::DoNotOptimize(w.canvas->Batches().data());
    }
    Report(state, w);
}
BENCHMARK(BM_CanvasRebuildEveryMesh);

static void BM_CanvasOneLabelTicks(benchmark::State& state)
{
    Window& w = BuildWindow();
    int value = 0;
    for (auto _ : state)
    {
        // Consecutive values always differ, even at the wrap from 99999 to 0, so the label never
        // gets the text it already has.
        w.texts[0]->SetText(std::to_string(++value % 100000));
        benchmark::DoNotOptimize(w.canvas->Batches().data());
    }
    Report(state, w);
}
BENCHMARK(BM_CanvasOneLabelTicks);

static void BM_CanvasRaycastAll(benchmark::State& state)
{
    Window& w = BuildWindow();
    // Declared outside the loop so that the vector's storage can be used again from pass to pass.
    std::vector<RaycastResult> hits;
    // Half of the 1080 by 2340 screen that BuildWindow sets. BuildWindow also creates the event
    // system used below, so it has to run first.
    const glm::vec2 pixel{540.0f, 1170.0f}; // the middle of the window, over a row
    for (auto _ : state)
    {
        EventSystem::current()->RaycastAll(pixel, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
    Report(state, w);
}
BENCHMARK(BM_CanvasRaycastAll);
