// Renderer: draws a frame of the active scene; a GL back end for windows and a null one headless.
#pragma once

#include <filesystem>
#include <memory>

struct RenderStats
{
    int drawCalls = 0;
    int meshesDrawn = 0;
    int uiBatches = 0;
    int uiVertices = 0;
    int particlesDrawn = 0;
    int meshesCulled = 0; // outside the main camera's view, or on a layer it does not see
    int shadowsDrawn = 0;
    int staticBatches = 0; // merged meshes of still renderers drawn, each one mesh drawn
    int meshesBatched = 0; // renderers drawn inside them
    int batchesBuilt = 0;  // of those, merged again this frame because a member changed
};

class Renderer
{
public:
    virtual ~Renderer() = default;
    // Draws the scene: 3D opaque, 3D transparent (particles, world-space canvases), then the
    // screen canvases by sorting order.
    virtual void RenderFrame() = 0;
    // Writes the last drawn frame as PNG; false (and a logged error) when it cannot.
    virtual bool Screenshot(const std::filesystem::path& file) = 0;
    const RenderStats& LastFrameStats() const { return stats; }

    // The renderer that the frame loop's Render phase calls; null when none is installed.
    static Renderer* Current();
    static void Install(std::unique_ptr<Renderer> renderer);

protected:
    RenderStats stats;
};
