/*
 * Turns boxes into a single-tile Detour mesh. The walkable boxes become triangles, which Recast
 * voxelises into a heightfield, filters, and compacts; carved boxes then blank out cells, the rest
 * is shrunk by the agent radius and split into regions, contours and polygons, and Detour packs
 * those into its own format. Each stage reads the output of the one before, so their order is
 * fixed. A failing stage returns at once with its name in the error, and the smart pointers free
 * what was made so far.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

void DetourNavMeshDeleter::operator()(dtNavMesh* mesh) const
{
    dtFreeNavMesh(mesh);
}

namespace
{
// The Recast free function is a template argument, so the pointers carry no extra data and each
// type is released by its matching function.
template <auto Free> struct RecastDeleter
{
    template <class T> void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcFreePolyMeshDetail>>;

// A default dtQueryFilter accepts a polygon only if it has at least one flag bit set, so ground
// needs a non-zero value.
constexpr unsigned short walkableFlag = 1;
// Detour refuses mesh data with more than 6 vertices per polygon.
constexpr int vertsPerPoly = 6;

// The box faces as corner indices (see NavBox::Corners), each with its outward axis.
struct Face
{
    // Listed in order around the face, so that corners 0, 1, 2 and 0, 2, 3 of this list split it
    // into two triangles.
    int corners[4];
    glm::vec3 normal;
};
constexpr Face boxFaces[6] = {
    {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
};

struct Soup
{
    std::vector<float> verts;
    std::vector<int> tris;
};

void AddBox(Soup& soup, const NavBox& box)
{
    const auto corners = box.Corners();
    // Triangle indices count from the start of the shared vertex list, so each box is shifted past
    // the vertices of those before it.
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const glm::vec3& c : corners)
    {
        soup.verts.insert(soup.verts.end(), {c.x, c.y, c.z});
    }
    for (const Face& face : boxFaces)
    {
        // The winding decides which faces can become ground: Recast marks a triangle walkable only
        // if its normal points up steeply enough, so a top face wound the wrong way would be lost.
        const glm::vec3 outward = box.rotation * face.normal;
        for (int half = 0; half < 2; ++half)
        {
            int a = face.corners[0];
            int b = face.corners[half == 0 ? 1 : 2];
            int c = face.corners[half == 0 ? 2 : 3];
            // Recast takes a face's normal from (b - a) x (c - a); make it point out of the box.
            if (glm::dot(glm::cross(corners[b] - corners[a], corners[c] - corners[a]), outward) < 0.0f)
            {
                std::swap(b, c);
            }
            soup.tris.insert(soup.tris.end(), {base + a, base + b, base + c});
        }
    }
}

// Footprint of a box on the ground plane: the convex hull of its corners (x, z), as Recast wants it.
std::vector<float> Footprint(const NavBox& box)
{
    const auto corners = box.Corners();
    std::vector<glm::vec2> points;
    for (const glm::vec3& c : corners)
    {
        points.emplace_back(c.x, c.z);
    }
    // The hull is built in two passes over points sorted by x, then z: one side going forward, the
    // other coming back.
    std::sort(points.begin(), points.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b)
    { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<glm::vec2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Dropping turns of zero also removes repeated and collinear points. An upright box has
        // each top corner over a bottom one, so its 8 points shrink to 4.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
        {
            --k;
        }
        hull[k++] = points[i];
    }
    // The limit keeps the second pass from removing points of the first.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
        {
            --k;
        }
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point again, so that last copy is cut off.
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> verts;
    for (const glm::vec2& p : hull)
    {
        // Height is left at 0 because Recast takes the vertical range of the carved area
        // separately.
        verts.insert(verts.end(), {p.x, 0.0f, p.y});
    }
    return verts;
}

NavMeshBuilder::Result Failed(const char* stage)
{
    NavMeshBuilder::Result result;
    result.error = std::string("Nav mesh: build failed (") + stage + ")";
    return result;
}
} // namespace

NavMeshBuilder::Result NavMeshBuilder::Build(const std::vector<NavBox>& walkable,
                                             const std::vector<NavBox>& carved,
                                             const NavMeshSettings& settings)
{
    Result result;
    // No surfaces is not an error: the result has neither mesh nor error text.
    if (walkable.empty())
    {
        return result;
    }
    Soup soup;
    for (const NavBox& box : walkable)
    {
        AddBox(soup, box);
    }
    const int vertCount = static_cast<int>(soup.verts.size() / 3);
    const int triCount = static_cast<int>(soup.tris.size() / 3);

    // The lower limit keeps the divisions below away from zero and negative cell sizes.
    const float cs = std::max(settings.cellSize, 0.01f);
    const float ch = std::max(settings.cellHeight, 0.01f);
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(settings.maxSlope, 0.0f, 89.0f);
    // Height and radius round up and climb rounds down, so the agent never gets more room than it
    // asked for. With cells of 0.25, a radius of 0.3 becomes 2 cells and a climb of 0.3 becomes 1.
    // Recast needs a height of at least 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(settings.agentMaxClimb / ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(settings.agentRadius / cs)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits count cells, so their real size follows the cell size: at 0.1, 64 cells are
    // 0.64 square units, and isolated patches smaller than that disappear.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = vertsPerPoly;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    rcCalcBounds(soup.verts.data(), vertCount, cfg.bmin, cfg.bmax);
    // Voxel tops round up to the next cell; line the cells up with the highest ground so that a flat
    // board comes out at its true height rather than up to a cell above it.
    float top = cfg.bmin[1];
    for (const NavBox& box : walkable)
    {
        for (const glm::vec3& c : box.Corners())
        {
            top = std::max(top, c.y);
        }
    }
    // Whole cells are counted down from the top, plus one below the lowest point. With ground from
    // 0 to 0.12 and cells of 0.05 that is 3 + 1 = 4 cells, so the grid starts near -0.08. The
    // thousandth of a cell added keeps the top just under a cell boundary, where rounding error
    // could otherwise push it up by one.
    const float below = std::ceil((top - cfg.bmin[1]) / ch) + 1.0f;
    cfg.bmin[1] = top - below * ch + ch * 1e-3f;
    cfg.bmax[1] += settings.agentHeight; // room above the highest ground
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Checked before anything is allocated for the grid. At a cell size of 0.1 the limit is 204.8
    // units a side.
    if (cfg.width > maximumCells || cfg.height > maximumCells)
    {
        result.error = "Nav mesh: walkable area too large (" + std::to_string(cfg.width) + " x " +
                       std::to_string(cfg.height) + " cells)";
        return result;
    }

    rcContext ctx(false);
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    {
        return Failed("heightfield");
    }
    // All triangles start as not walkable; the marking call changes only those within the slope
    // limit.
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), vertCount, soup.tris.data(),
                            triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), vertCount, soup.tris.data(), areas.data(), triCount,
                              *solid, cfg.walkableClimb))
    {
        return Failed("rasterise");
    }
    // Order matters: the first filter lets low steps count as ground, and the next two then remove
    // ledges and places without headroom, including among those steps.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    {
        return Failed("compact heightfield");
    }
    solid.reset();
    // Carve before eroding, so that obstacles are widened by the agent radius like any other edge.
    for (const NavBox& box : carved)
    {
        const std::vector<float> footprint = Footprint(box);
        // Fewer than three points (9 floats) enclose no ground. A box with zero x size leaves two
        // points, 6 floats, and carves nothing.
        if (footprint.size() < 9)
        {
            continue;
        }
        float low = box.center.y;
        float high = box.center.y;
        for (const glm::vec3& c : box.Corners())
        {
            low = std::min(low, c.y);
            high = std::max(high, c.y);
        }
        // Starting one agent height lower removes ground the agent could not stand on under the
        // box. At a height of 1.8, a box with its underside at 1 carves ground at 0, while one
        // with its underside at 2 starts at 0.2 and leaves it.
        rcMarkConvexPolyArea(&ctx, footprint.data(), static_cast<int>(footprint.size() / 3),
                             low - settings.agentHeight, high, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    {
        return Failed("erode");
    }
    // Region building reads the distance field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    {
        return Failed("regions");
    }
    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    {
        return Failed("contours");
    }
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    {
        return Failed("polygons");
    }
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    {
        return Failed("detail");
    }
    // Surfaces existed but nothing survived the slope, carving and erosion, so unlike an empty
    // input this sets an error.
    if (poly->npolys == 0)
    {
        result.error = "Nav mesh: no walkable area";
        return result;
    }
    for (int i = 0; i < poly->npolys; ++i)
    {
        // Recast leaves the flags at zero, and queries would then skip the whole mesh.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? walkableFlag : 0;
    }

    // The parameters only borrow the Recast arrays, so poly and detail must live until
    // dtCreateNavMeshData has copied them.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants these in world units, not in the cell counts used above.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
    {
        return Failed("detour data");
    }
    DetourNavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh)
    {
        dtFree(data);
        return Failed("detour mesh");
    }
    // With this flag the mesh frees the data itself, but only once init has succeeded; until then
    // it is released by hand.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA)))
    {
        dtFree(data);
        return Failed("detour mesh");
    }
    result.mesh = std::move(mesh);
    result.polygons = poly->npolys;
    return result;
}
