#include "engine/ui/Shadow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <vector>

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

namespace
{
// Room for `count` more, grown by doubling as appending one by one would, so a mesh settles at the
// room it reaches once and later builds allocate nothing.
template <typename T> void Grow(std::vector<T>& list, size_t count)
{
    size_t room = list.capacity();
    while (room < list.size() + count)
    {
        room = room > 0 ? 2 * room : 1;
    }
    list.reserve(room);
    list.resize(list.size() + count);
}
} // namespace

void Shadow::AddCopy(UIMesh& mesh, size_t vertexCount, size_t indexCount, const glm::vec2& offset) const
{
    // Sized once and written through pointers: an outlined label copies its glyphs four times
    // whenever its text changes.
    const size_t base = mesh.vertices.size();
    Grow(mesh.vertices, vertexCount);
    UIVertex* vertices = mesh.vertices.data();
    for (size_t i = 0; i < vertexCount; ++i)
    {
        UIVertex& copy = vertices[base + i];
        copy.position = vertices[i].position;
        copy.position.x += offset.x;
        copy.position.y += offset.y;
        copy.uv = vertices[i].uv;
        const float alpha = graphicAlpha ? colorValue.a * vertices[i].color.a : colorValue.a;
        copy.color = colorValue.WithAlpha(alpha);
    }
    const size_t firstIndex = mesh.indices.size();
    Grow(mesh.indices, indexCount);
    uint32_t* indices = mesh.indices.data();
    const auto shift = static_cast<uint32_t>(base);
    for (size_t i = 0; i < indexCount; ++i)
    {
        indices[firstIndex + i] = indices[i] + shift;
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
