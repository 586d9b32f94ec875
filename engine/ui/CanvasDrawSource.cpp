#include "engine/ui/CanvasDrawSource.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceSpace.h"

CanvasDrawSource& CanvasDrawSource::Instance()
{
    static CanvasDrawSource* instance = new CanvasDrawSource(); // lives for the whole run, like the scene
    return *instance;
}

const std::vector<DrawCanvas*>& CanvasDrawSource::Canvases()
{
    const std::vector<Canvas*>& active = Canvas::ActiveCanvases();
    canvases.reserve(active.capacity()); // as much room as the canvases' own list keeps
    canvases.assign(active.begin(), active.end());
    return canvases;
}

glm::vec2 CanvasDrawSource::PlaneSize() const
{
    return InterfaceSpace::PlaneSize();
}
