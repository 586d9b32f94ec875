// DrawCanvas: a root of interface geometry as the draw list sees it; the interface layer's canvases are
// these.
#pragma once

#include "engine/render/UIDrawBatch.h"

#include <vector>

class Transform;

class DrawCanvas
{
public:
    // On the interface plane, seen by the interface camera; else in the world, seen by the main one.
    virtual bool DrawnOnScreen() const = 0;
    // Meshes and particles below this node of a screen canvas are drawn with it.
    virtual const Transform* DrawRoot() const = 0;
    // The layer the main camera's culling mask tests (world canvases).
    virtual int DrawLayer() const = 0;
    // This frame's geometry, asked for only when the canvas is drawn. Without `geometry` only the
    // batches' textures and counts are read, and vertices may be left where they were.
    virtual const std::vector<UIDrawBatch>& DrawBatches(bool geometry) = 0;

protected:
    ~DrawCanvas() = default; // never owned through this interface
};
