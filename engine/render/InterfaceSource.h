// InterfaceSource: where the draw list finds the interface to draw; the interface layer installs one.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

class DrawCanvas;

class InterfaceSource
{
public:
    virtual ~InterfaceSource() = default;

    // The canvases to draw this frame, in draw order. The list's capacity is room for every canvas
    // that may be drawn at once (pooled copies made ready included): the draw list sizes by it.
    virtual const std::vector<DrawCanvas*>& Canvases() = 0;
    // The interface plane's size in world units (see InterfaceSpace).
    virtual glm::vec2 PlaneSize() const = 0;

    // The render layer sits below the interface, so the interface hands itself in. Until it does
    // there is nothing to draw and the plane has its default size.
    static void Install(InterfaceSource* source);
    static InterfaceSource* Installed();
    // The installed source's plane, else the default one.
    static glm::vec2 CurrentPlaneSize();
    // 7.5 units wide, as high as the screen's shape makes it.
    static glm::vec2 DefaultPlaneSize();
};
