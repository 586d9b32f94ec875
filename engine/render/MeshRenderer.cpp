#include "engine/render/MeshRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

REGISTER_COMPONENT(MeshRenderer)

namespace
{
std::vector<MeshRenderer*>& Registry()
{
    static auto* enabled = new std::vector<MeshRenderer*>();
    return *enabled;
}
} // namespace

MeshRenderer::~MeshRenderer()
{
    std::erase(Registry(), this);
}

void MeshRenderer::Read(const FieldReader& in)
{
    in.Get("mesh", mesh);
    in.Get("material", material);
    in.Get("castShadow", castShadow);
    Color tint;
    if (in.Get("color", tint))
    {
        SetColor(tint);
    }
}

void MeshRenderer::OnEnable()
{
    layerMark = LayerMark{};
    std::vector<MeshRenderer*>& enabled = Registry();
    if (std::find(enabled.begin(), enabled.end(), this) == enabled.end())
    {
        enabled.push_back(this);
    }
}

void MeshRenderer::OnDisable()
{
    std::erase(Registry(), this);
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled()
{
    return Registry();
}

void MeshRenderer::SetMesh(const Mesh* value)
{
    mesh = value ? value->name : std::string();
    resolvedMesh = value;
    resolvedMeshName = mesh;
    meshResolved = true;
}

const Mesh* MeshRenderer::sharedMesh() const
{
    if (!meshResolved || resolvedMeshName != mesh)
    {
        resolvedMesh = mesh.empty() ? nullptr : Mesh::Get(mesh);
        resolvedMeshName = mesh;
        meshResolved = true;
    }
    return resolvedMesh;
}

void MeshRenderer::SetSharedMaterial(const Material* value)
{
    material = value ? value->name : std::string();
    resolvedMaterial = value ? value : Material::Default();
    resolvedMaterialName = material;
    materialResolved = true;
}

const Material* MeshRenderer::sharedMaterial() const
{
    if (!materialResolved || resolvedMaterialName != material)
    {
        resolvedMaterial = material.empty() ? Material::Default() : Material::Load(material);
        resolvedMaterialName = material;
        materialResolved = true;
    }
    return resolvedMaterial;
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
