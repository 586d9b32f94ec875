// Frame cost of the GL back end (100 lit meshes with shadows; 300 quads of the shared vertex stream)
// and of building the draw list headless. GL figures need a display (scripts/bench uses Xvfb).
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <array>
#include <memory>

namespace
{
struct GlHost
{
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
};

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
            made->window->SetSwapInterval(0);
            made->renderer = GlRenderer::Create(*made->window);
        }
        return made;
    }();
    return host->renderer ? host : nullptr;
}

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
        object->transform()->SetPosition({(i % 10) - 4.5f, 0.5f, (i / 10) - 4.5f});
        object->transform()->SetLocalScale(glm::vec3(0.6f));
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(shapes[i % 6]);
        renderer->SetSharedMaterial(&Materials()[static_cast<size_t>(i) % Materials().size()]);
        object->AddComponent<BlobShadow>()->offset = {0.0f, -0.48f, 0.0f};
    }
    for (int i = 0; i < extraShadows; ++i)
    {
        GameObject* object = GameObject::Create("Quad");
        object->transform()->SetPosition({(i % 20) * 0.5f - 5.0f, 0.01f * (i % 7), (i / 20) * 0.5f - 4.0f});
        object->AddComponent<BlobShadow>()->radius = 0.3f;
    }
}

void RunGlFrames(benchmark::State& state, int meshes, int quads)
{
    GlHost* host = Host();
    if (!host)
    {
        state.SkipWithError("no display for a GL window (run under xvfb-run)");
        return;
    }
    BuildBoard(meshes, quads);
    for (auto _ : state)
    {
        host->renderer->RenderFrame();
        glFinish(); // the frame's drawing, not only its submission
    }
    const RenderStats& stats = host->renderer->LastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshesDrawn;
    state.counters["quads"] = stats.shadowsDrawn;
    Scene::Active().Clear();
}
} // namespace

static void BM_GlFrame_100LitMeshesWithShadows(benchmark::State& state)
{
    RunGlFrames(state, 100, 0);
}
BENCHMARK(BM_GlFrame_100LitMeshesWithShadows)->Unit(benchmark::kMillisecond);

static void BM_GlFrame_300StreamQuads(benchmark::State& state)
{
    RunGlFrames(state, 0, 300);
}
BENCHMARK(BM_GlFrame_300StreamQuads)->Unit(benchmark::kMillisecond);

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
