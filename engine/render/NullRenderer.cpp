/*
 * RenderFrame refreshes the draw list and the counts; Screenshot logs and fails for every file.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"

void NullRenderer::RenderFrame()
{
    list.Build(false);
    stats = list.Stats();
}

bool NullRenderer::Screenshot(const std::filesystem::path& file)
{
    Log::Error("Screenshot needs a window: " + file.string());
    return false;
}
