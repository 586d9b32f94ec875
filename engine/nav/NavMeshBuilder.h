// NavMeshBuilder: turns walkable and carved boxes into a Detour nav mesh, running the Recast pipeline.
#pragma once

#include "engine/nav/NavBox.h"

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

// How the mesh is cut: the agent it is built for and the voxel size. A cell of 0.1 gives twenty
// cells across a two-unit board tile, enough for clean edges around portals and obstacles.
struct NavMeshSettings
{
    float agentRadius = 0.3f;   // walkable area is kept this far from edges and obstacles
    float agentHeight = 1.8f;   // clearance needed above the ground
    float agentMaxClimb = 0.3f; // steps up to this height join two surfaces
    float maxSlope = 45.0f;     // degrees; steeper faces are not walkable
    float cellSize = 0.1f;      // horizontal voxel size
    float cellHeight = 0.05f;   // vertical voxel size
};

struct DetourNavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const;
};
using DetourNavMeshPtr = std::unique_ptr<dtNavMesh, DetourNavMeshDeleter>;

class NavMeshBuilder
{
public:
    struct Result
    {
        DetourNavMeshPtr mesh; // null when nothing walkable came out or the build failed
        int polygons = 0;
        std::string error; // empty on success; otherwise the log text
    };

    // Walkable boxes are voxelised whole: their upward faces become ground. Carved boxes remove the
    // ground inside their footprint (and up to one agent height below them), widened by the agent
    // radius like every other edge.
    static Result Build(const std::vector<NavBox>& walkable, const std::vector<NavBox>& carved,
                        const NavMeshSettings& settings);

    // Largest grid side in cells; a bigger board (or a far too fine cell) is refused, not attempted.
    static constexpr int maximumCells = 2048;
};
