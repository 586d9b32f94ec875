/*
 * Appends four tinted copies of the mesh, then moves their indices ahead of the original's so the
 * graphic draws on top.
 */
#include "engine/ui/Outline.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UIMesh.h"

REGISTER_COMPONENT(Outline)

void Outline::ModifyMesh(UIMesh& mesh, const Graphic& /*graphic*/)
{
    // Counted before any copy is added, so each copy repeats only the original.
    const size_t vertexCount = mesh.vertices.size();
    const size_t indexCount = mesh.indices.size();
    if (indexCount == 0)
    {
        return;
    }
    const glm::vec2 d = effectDistance();
    AddCopy(mesh, vertexCount, indexCount, {d.x, d.y});
    AddCopy(mesh, vertexCount, indexCount, {d.x, -d.y});
    AddCopy(mesh, vertexCount, indexCount, {-d.x, d.y});
    AddCopy(mesh, vertexCount, indexCount, {-d.x, -d.y});
    DrawCopiesFirst(mesh, indexCount);
}
