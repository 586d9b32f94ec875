// NavMesh: the walkable mesh of the active scene, built at run time from its surfaces and obstacles.
#pragma once

#include "engine/nav/NavMeshBuilder.h"

#include <glm/vec3.hpp>

#include <cstdint>

class NavMeshSurface;
class NavMeshObstacle;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

// One mesh for the scene, made from every enabled NavMeshSurface on an active object, with every
// enabled NavMeshObstacle carved out. It is rebuilt by Build(), and by itself at the start of the
// Navigation phase whenever a surface or obstacle was enabled, disabled, moved or resized since the
// last build. Agents join the new mesh where they stand and walk on to their destinations.
class NavMesh
{
public:
    // Settings apply from the next Build().
    static NavMeshSettings& settings();

    // Builds now from the current surfaces; false when there is nothing walkable (the mesh is then
    // empty, and agents wait off the mesh). A failure is logged with the build stage.
    static bool Build();
    // Drops the mesh (agents leave it) until the next build.
    static void Clear();
    // Builds if the surfaces or obstacles changed since the last build; true when it did.
    static bool RebuildIfChanged();

    static bool IsBuilt();
    static int PolygonCount();
    // Bumped by every build and clear.
    static uint64_t Version();

    // The point of the mesh nearest to `point` within `maxDistance`; false when there is none.
    static bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit);

    // Called by the components as they come and go.
    static void AddSurface(NavMeshSurface* surface);
    static void RemoveSurface(NavMeshSurface* surface);
    static void AddObstacle(NavMeshObstacle* obstacle);
    static void RemoveObstacle(NavMeshObstacle* obstacle);

    // The Detour side, for the crowd; null while there is no mesh.
    static dtNavMesh* DetourMesh();
    static dtNavMeshQuery* Query();
    static const dtQueryFilter& Filter();
};
