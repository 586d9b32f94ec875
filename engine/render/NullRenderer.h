// NullRenderer: the headless back end; builds each frame's draw list like the GL one and keeps its
// counts, without drawing.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

#include <memory>

class NullRenderer : public Renderer
{
public:
    static std::unique_ptr<Renderer> Create() { return std::make_unique<NullRenderer>(); }

    void RenderFrame() override;
    // There is no image headless: logs "Screenshot needs a window: <file>" and fails.
    bool Screenshot(const std::filesystem::path& file) override;
    const DrawList& LastFrame() const { return list; }

private:
    DrawList list;
};
