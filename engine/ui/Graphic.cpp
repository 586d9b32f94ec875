/*
 * Builds and caches a graphic's rect-space mesh. Changes to the colour raise the change version
 * and touch the transform; Mesh folds that version, the rect, the pixel scale and the atlas
 * generation into a key and rebuilds when the key differs from the stored one. A rebuild lets
 * OnPopulateMesh fill the mesh, then passes it through the enabled mesh effects.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/FieldReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentRole.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/MeshEffect.h"

#include <algorithm>

void Graphic::Read(const FieldReader& in)
{
    in.Get("color", colorValue);
    in.Get("raycastTarget", raycastTarget);
    SetVerticesDirty();
}

void Graphic::SetColor(const Color& value)
{
    if (!(colorValue == value))
    {
        colorValue = value;
        SetVerticesDirty();
    }
}

void Graphic::SetAlpha(float alpha)
{
    if (colorValue.a != alpha)
    {
        colorValue.a = alpha;
        SetVerticesDirty();
    }
}

RectTransform* Graphic::rectTransform() const
{
    return ComponentCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const
{
    for (const GameObject* node = gameObject(); node; node = node->ParentObject())
    {
        if (Canvas* found = node->GetComponent<Canvas>(); found && found->enabled())
        {
            return found;
        }
    }
    return nullptr;
}

uint64_t Graphic::MeshVersion() const
{
    uint64_t combined = changeVersion;
    for (const auto& component : gameObject()->Components())
    {
        if ((ComponentRole::Of(component.get()) & ComponentRole::MeshEffect) && component->enabled())
        {
            // Scaling by a large odd factor keeps a step of an effect's version apart from a step
            // of the graphic's own: own 5 and effect 2 give 2630847827.
            combined += static_cast<const MeshEffect*>(component.get())->version() * 1315423911ull;
        }
    }
    return combined;
}

Texture* Graphic::mainTexture() const
{
    return GlyphAtlas::Instance().texture();
}

const UIMesh& Graphic::Mesh(float pixelScale)
{
    RectTransform* rt = rectTransform();
    Key key;
    key.version = MeshVersion();
    key.rect = rt ? rt->rect() : Rect{};
    // A mesh that ignores the pixel scale gets a fixed 0 here, so zooming does not rebuild it.
    key.pixelScale = UsesPixelScale() ? pixelScale : 0.0f;
    key.atlasGeneration = GlyphAtlas::Instance().generation();
    if (key == built)
    {
        return mesh;
    }
    // Text may grow the atlas while it builds, which moves every coordinate: build again then.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        mesh.Clear();
        const uint64_t before = GlyphAtlas::Instance().generation();
        OnPopulateMesh(mesh, key.rect, pixelScale);
        if (GlyphAtlas::Instance().generation() == before)
        {
            break;
        }
    }
    // Read again because the build itself may have moved it; the older value would miss on the
    // next call and rebuild for nothing.
    key.atlasGeneration = GlyphAtlas::Instance().generation();
    // Effects run after the retries, so a repeated build does not apply them twice; they run in
    // component order, one on the other's output.
    for (const auto& component : gameObject()->Components())
    {
        if ((ComponentRole::Of(component.get()) & ComponentRole::MeshEffect) && component->enabled() &&
            !component->IsDestroying())
        {
            static_cast<MeshEffect*>(component.get())->ModifyMesh(mesh, *this);
        }
    }
    built = key;
    return mesh;
}

const UIMesh& Graphic::PrepareMesh(float pixelScale)
{
    OnPrepare(pixelScale);
    Mesh(pixelScale);
    mesh.vertices.reserve(std::max(2 * mesh.vertices.size(), PreparedVertices()));
    // Two triangles per quad need 6 indices for 4 vertices, hence 3/2.
    mesh.indices.reserve(std::max(2 * mesh.indices.size(), PreparedVertices() * 3 / 2));
    return mesh;
}

void Graphic::OnPopulateMesh(UIMesh& out, const Rect& rect, float /*pixelScale*/)
{
    const glm::vec2 uv = GlyphAtlas::Instance().whiteUv();
    out.AddQuad(rect.min(), rect.max(), uv, uv, colorValue);
}
