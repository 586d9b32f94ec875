/*
 * Lists a ground box with NavMesh while enabled; its world box is computed afresh from the
 * transform on each call.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"

#include <glm/common.hpp>

REGISTER_COMPONENT(NavMeshSurface)

NavMeshSurface::~NavMeshSurface()
{
    NavMesh::RemoveSurface(this);
}

void NavMeshSurface::Read(const FieldReader& in)
{
    in.Get("center", center);
    in.Get("size", size);
}

void NavMeshSurface::OnEnable()
{
    NavMesh::AddSurface(this);
}

void NavMeshSurface::OnDisable()
{
    NavMesh::RemoveSurface(this);
}

NavBox NavMeshSurface::WorldBox() const
{
    NavBox box;
    box.center = transform()->TransformPoint(center);
    box.rotation = transform()->rotation();
    // Negative scale must not give negative extents. The default size (2, 0, 2) at scale 3 gives
    // (3, 0, 3), a flat sheet.
    box.halfExtents = glm::abs(size * transform()->lossyScale()) * 0.5f;
    return box;
}
