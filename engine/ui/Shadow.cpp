#include "engine/ui/Shadow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>

REGISTER_COMPONENT(Shadow)

void Shadow::Read(const FieldReader& in)
{
    in.Get("effectColor", colorValue);
    in.Get("effectDistance", distance);
    in.Get("useGraphicAlpha", graphicAlpha);
    Changed();
}

void Shadow::SetEffectColor(const Color& value)
{
    colorValue = value;
    Changed();
}

void Shadow::SetEffectDistance(const glm::vec2& value)
{
    distance = value;
    Changed();
}

void Shadow::SetUseGraphicAlpha(bool value)
{
    graphicAlpha = value;
    Changed();
}

void Shadow::AddCopy(UIMesh& mesh, size_t vertexCount, size_t indexCount, const glm::vec2& offset) const
{
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < vertexCount; ++i)
    {
        UIVertex copy = mesh.vertices[i];
        copy.position.x += offset.x;
        copy.position.y += offset.y;
        const float alpha = graphicAlpha ? colorValue.a * copy.color.a : colorValue.a;
        copy.color = colorValue.WithAlpha(alpha);
        mesh.vertices.push_back(copy);
    }
    for (size_t i = 0; i < indexCount; ++i)
    {
        mesh.indices.push_back(mesh.indices[i] + base);
    }
}

void Shadow::DrawCopiesFirst(UIMesh& mesh, size_t originalIndexCount)
{
    std::rotate(mesh.indices.begin(), mesh.indices.begin() + static_cast<ptrdiff_t>(originalIndexCount),
                mesh.indices.end());
}

void Shadow::ModifyMesh(UIMesh& mesh, const Graphic& /*graphic*/)
{
    const size_t vertexCount = mesh.vertices.size();
    const size_t indexCount = mesh.indices.size();
    if (indexCount == 0)
    {
        return;
    }
    AddCopy(mesh, vertexCount, indexCount, distance);
    DrawCopiesFirst(mesh, indexCount);
}
