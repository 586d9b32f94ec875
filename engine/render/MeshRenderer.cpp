#include "engine/render/MeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/SlotRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

REGISTER_COMPONENT(MeshRenderer)

// A slot per renderer: enabling and disabling one of ~1,500 cost a search of the whole list, which
// made the frame that spawns an enemy (a dozen renderers) the slowest of a fight.
SlotRegistry<MeshRenderer, &MeshRenderer::enabledSlot>& MeshRenderer::Registry()
{
    static auto* enabled = new SlotRegistry<MeshRenderer, &MeshRenderer::enabledSlot>();
    return *enabled;
}

MeshRenderer::~MeshRenderer()
{
    Registry().Remove(this);
}

void MeshRenderer::Read(const FieldReader& in)
{
    // Looked up now, while the copy is made (pools fill at load): a pooled copy's first draw, in the
    // frame that spawns it, then costs no search by name.
    if (in.Get("mesh", meshSpec))
    {
        ResolveMesh();
    }
    if (in.Get("material", materialSpec))
    {
        ResolveMaterial();
    }
    in.Get("castShadow", castShadow);
    Color tint;
    if (in.Get("color", tint))
    {
        SetColor(tint);
    }
}

void MeshRenderer::OnEnable()
{
    layerMark = ScreenLayerMark{};
    Registry().Add(this);
}

void MeshRenderer::OnDisable()
{
    Registry().Remove(this);
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled()
{
    return Registry().Members();
}

void MeshRenderer::SetMesh(std::string_view spec)
{
    if (meshResolved && meshByName && spec == meshSpec)
    {
        return;
    }
    meshSpec = spec;
    meshResolved = false;
}

void MeshRenderer::SetMesh(const Mesh* value)
{
    meshSpec = value ? value->name : std::string();
    resolvedMesh = value;
    meshResolved = true;
    meshByName = false;
}

void MeshRenderer::ResolveMesh() const
{
    resolvedMesh = meshSpec.empty() ? nullptr : Mesh::Get(meshSpec);
    meshResolved = true;
    meshByName = true;
}

void MeshRenderer::SetMaterial(std::string_view path)
{
    // Spawning sets a pooled copy's material on every life, mostly the one it already has.
    if (materialResolved && materialByName && path == materialSpec)
    {
        return;
    }
    materialSpec = path;
    materialResolved = false;
}

void MeshRenderer::SetSharedMaterial(const Material* value)
{
    materialSpec = value ? value->name : std::string();
    resolvedMaterial = value ? value : Material::Default();
    materialResolved = true;
    materialByName = false;
}

void MeshRenderer::ResolveMaterial() const
{
    resolvedMaterial = materialSpec.empty() ? Material::Default() : Material::Load(materialSpec);
    materialResolved = true;
    materialByName = true;
}

void MeshRenderer::SetColor(const Color& value)
{
    overrideColor = value;
    hasOverride = true;
}

Color MeshRenderer::color() const
{
    return hasOverride ? overrideColor : sharedMaterial()->color;
}
