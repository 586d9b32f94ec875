/*
 * Registers a carving box with NavMesh while enabled and works out its world box on request, so a
 * moved object shows up at the next comparison.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"

#include <glm/common.hpp>

REGISTER_COMPONENT(NavMeshObstacle)

NavMeshObstacle::~NavMeshObstacle()
{
    NavMesh::RemoveObstacle(this);
}

void NavMeshObstacle::Read(const FieldReader& in)
{
    in.Get("center", center);
    in.Get("size", size);
}

void NavMeshObstacle::OnEnable()
{
    NavMesh::AddObstacle(this);
}

void NavMeshObstacle::OnDisable()
{
    NavMesh::RemoveObstacle(this);
}

NavBox NavMeshObstacle::WorldBox() const
{
    NavBox box;
    box.center = transform()->TransformPoint(center);
    box.rotation = transform()->rotation();
    // The absolute value keeps mirrored objects valid: size 1 at scale -2 gives a half extent of
    // 1.
    box.halfExtents = glm::abs(size * transform()->lossyScale()) * 0.5f;
    return box;
}
