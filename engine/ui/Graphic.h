// Graphic: base of everything a canvas draws (images, texts): colour, raycast target, a cached rect-space
// mesh.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Fadeable.h"
#include "engine/ui/UIMesh.h"

#include <cstdint>

class Canvas;
class Texture;

class Graphic : public Component, public Fadeable
{
public:
    void Read(const FieldReader& in) override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override { SetVerticesDirty(); }
    void OnDisable() override { SetVerticesDirty(); }

    const Color& color() const { return colorValue; }
    void SetColor(const Color& value);
    // Fades drive the colour's alpha.
    float GetAlpha() const override { return colorValue.a; }
    void SetAlpha(float alpha) override;

    // Whether pointer raycasts can hit this graphic.
    bool raycastTarget = true;

    // A colour laid over the whole mesh, effects included (button tints); white leaves it as it is.
    const Color& tintColor() const { return tint; }
    void SetTintColor(const Color& value)
    {
        if (!(tint == value))
        {
            tint = value;
            Touch();
        }
    }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas up the tree; nullptr outside any canvas.
    Canvas* canvas() const;

    // Call after changing anything that shapes the mesh; the canvas rebuilds on its next Batches().
    void SetVerticesDirty()
    {
        ++changeVersion;
        Touch();
    }
    uint64_t version() const { return changeVersion; }
    // The version with that of the mesh effects on the object folded in.
    uint64_t MeshVersion() const;

    // The texture the mesh samples (the glyph atlas's white block when untextured).
    virtual Texture* mainTexture() const;
    // Rect-space mesh for the current rect, effects applied; rebuilt only when something changed.
    // `pixelScale` is screen pixels per interface unit (text rasterises at that resolution).
    const UIMesh& Mesh(float pixelScale);
    // Builds the mesh as `Mesh` does and keeps room for twice its size (a text may grow).
    const UIMesh& PrepareMesh(float pixelScale);
    // The least room `PrepareMesh` keeps, in vertices (a text keeps room for a longer text).
    virtual size_t PreparedVertices() const { return 0; }
    // Glyph quads are nudged onto whole pixels on screen canvases.
    virtual bool SnapsToPixels() const { return false; }

protected:
    // Fills `mesh` (already empty) for the rect, in rect space; the base draws the rect in colour.
    virtual void OnPopulateMesh(UIMesh& mesh, const Rect& rect, float pixelScale);
    // Whether the mesh depends on the pixel scale (texts, anti-aliased shapes).
    virtual bool UsesPixelScale() const { return false; }
    // Makes, ahead of `PrepareMesh`, what a later showing at this scale would make besides the mesh.
    virtual void OnPrepare(float /*pixelScale*/) {}

    Color colorValue{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The canvas above keeps its batches until something below it is touched.
    void Touch()
    {
        if (Transform* at = transform())
        {
            at->TouchSubtree();
        }
    }

    struct Key
    {
        uint64_t version = 0;
        Rect rect;
        float pixelScale = 0.0f;
        uint64_t atlasGeneration = 0;
        bool operator==(const Key& o) const
        {
            return version == o.version && rect.x == o.rect.x && rect.y == o.rect.y &&
                   rect.width == o.rect.width && rect.height == o.rect.height && pixelScale == o.pixelScale &&
                   atlasGeneration == o.atlasGeneration;
        }
    };

    uint64_t changeVersion = 1;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    UIMesh mesh;
    Key built;
};
