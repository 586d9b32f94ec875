// CanvasDrawSource: hands the active root canvases and the interface plane to the draw list.
#pragma once

#include "engine/render/InterfaceSource.h"

class CanvasDrawSource : public InterfaceSource
{
public:
    // Installed by the first canvas that is enabled.
    static CanvasDrawSource& Instance();

    const std::vector<DrawCanvas*>& Canvases() override;
    glm::vec2 PlaneSize() const override;

private:
    CanvasDrawSource() = default;

    std::vector<DrawCanvas*> canvases;
};
