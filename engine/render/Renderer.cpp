/*
 * Owns the one installed renderer and ties it to the frame loop's Render phase.
 */
#include "engine/render/Renderer.h"

#include "engine/core/FrameLoop.h"

namespace
{
std::unique_ptr<Renderer>& Installed()
{
    static std::unique_ptr<Renderer> renderer;
    return renderer;
}
} // namespace

Renderer* Renderer::Current()
{
    return Installed().get();
}

void Renderer::Install(std::unique_ptr<Renderer> renderer)
{
    // The step is added once and asks Current() on each run, so a later Install swaps renderers
    // and a null one skips drawing.
    static bool hooked = false;
    if (!hooked)
    {
        hooked = true;
        FrameLoop::AddStep(FramePhase::Render, &Installed(),
                           []
                           {
                               if (Renderer* current = Renderer::Current())
                               {
                                   current->RenderFrame();
                               }
                           });
    }
    Installed() = std::move(renderer);
}
