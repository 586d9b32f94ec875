/*
 * Keeps a single State for the whole run: the listed surfaces and obstacles, the boxes the last
 * build used, and the Detour mesh with its query. Components add and remove themselves, which sets
 * dirty; RebuildIfChanged checks that flag, compares the current boxes with the recorded ones, and
 * calls Build when something differs. Build hands the world boxes to NavMeshBuilder and sets up a
 * query over the mesh it gets back. Pointers from DetourMesh and Query hold only until the next
 * Build or Clear.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
struct QueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

constexpr int queryNodes = 2048;

struct State
{
    NavMeshSettings settings;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<NavBox> builtWalkable;
    std::vector<NavBox> builtCarved;
    bool dirty = false;
    DetourNavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    int polygons = 0;
    uint64_t version = 0;
};

State& Get()
{
    static State* state = []
    {
        auto* made = new State(); // lives for the whole run, like the scene
        NavCrowd::Instance();     // the navigation step that keeps this mesh current
        return made;
    }();
    return *state;
}

// Compares by position, so the recorded boxes must keep the order of the list they came from. This
// is what notices a move or resize, since neither sets dirty.
template <class T> bool Matches(const std::vector<T*>& list, const std::vector<NavBox>& built)
{
    if (list.size() != built.size())
    {
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!list[i]->WorldBox().SameAs(built[i]))
        {
            return false;
        }
    }
    return true;
}

template <class T> std::vector<NavBox> Boxes(const std::vector<T*>& list)
{
    std::vector<NavBox> boxes;
    boxes.reserve(list.size());
    for (const T* item : list)
    {
        boxes.push_back(item->WorldBox());
    }
    return boxes;
}

// Adding an item that is already listed changes nothing and asks for no rebuild.
template <class T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
    {
        list.push_back(item);
        Get().dirty = true;
    }
}

template <class T> void RemoveIfThere(std::vector<T*>& list, T* item)
{
    // Nothing erased means no rebuild, so a destructor can call this again after OnDisable without
    // effect.
    if (std::erase(list, item) > 0)
    {
        Get().dirty = true;
    }
}
} // namespace

// Editing the settings does not set dirty, so on its own it makes RebuildIfChanged do nothing.
NavMeshSettings& NavMesh::settings()
{
    return Get().settings;
}

bool NavMesh::Build()
{
    State& s = Get();
    std::vector<NavBox> walkable = Boxes(s.surfaces);
    std::vector<NavBox> carved = Boxes(s.obstacles);
    NavMeshBuilder::Result built = NavMeshBuilder::Build(walkable, carved, s.settings);
    // A null mesh with an empty error means there were no surfaces, which is not logged.
    if (!built.error.empty())
    {
        Log::Error(built.error);
    }
    // The crowd still points at the old mesh but never reads it again: it moves over at its next use.
    s.mesh = std::move(built.mesh);
    s.query.reset();
    s.polygons = 0;
    if (s.mesh)
    {
        s.query.reset(dtAllocNavMeshQuery());
        // A mesh whose query cannot be set up is dropped as well, so after a build the two are
        // both set or both null.
        if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), queryNodes)))
        {
            Log::Error("Nav mesh: build failed (query)");
            s.query.reset();
            s.mesh.reset();
        }
        else
        {
            s.polygons = built.polygons;
        }
    }
    // Recorded even after a failure; otherwise the boxes would keep differing and RebuildIfChanged
    // would repeat the same failing build on each call.
    s.builtWalkable = std::move(walkable);
    s.builtCarved = std::move(carved);
    s.dirty = false;
    ++s.version;
    return s.mesh != nullptr;
}

void NavMesh::Clear()
{
    State& s = Get();
    s.query.reset();
    s.mesh.reset();
    s.polygons = 0;
    // If surfaces are still listed, the emptied record no longer matches them, so the next
    // RebuildIfChanged builds again although dirty is false.
    s.builtWalkable.clear();
    s.builtCarved.clear();
    s.dirty = false;
    ++s.version;
}

bool NavMesh::RebuildIfChanged()
{
    State& s = Get();
    if (!s.dirty && Matches(s.surfaces, s.builtWalkable) && Matches(s.obstacles, s.builtCarved))
    {
        return false;
    }
    if (s.surfaces.empty() && !s.mesh)
    {
        // Nothing to walk on before or after: no build, no log.
        s.dirty = false;
        s.builtWalkable.clear();
        // Recorded so that unmoved obstacles match next time and the early return above is taken.
        s.builtCarved = Boxes(s.obstacles);
        return false;
    }
    Build();
    // True says that a build ran, not that it produced a mesh.
    return true;
}

bool NavMesh::IsBuilt()
{
    return Get().mesh != nullptr;
}

int NavMesh::PolygonCount()
{
    return Get().polygons;
}

uint64_t NavMesh::Version()
{
    return Get().version;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit)
{
    State& s = Get();
    if (!s.query || maxDistance < 0.0f)
    {
        return false;
    }
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero ref when no polygon lies in the search box, so both are
    // checked.
    if (dtStatusFailed(s.query->findNearestPoly(&point.x, extents, &s.filter, &ref, nearest)) || ref == 0)
    {
        return false;
    }
    const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
    // The search box reaches further at its corners than maxDistance: with 2, an offset of (1.5,
    // 1.5, 0) is inside the box but about 2.12 away, and is refused here.
    if (glm::distance(found, point) > maxDistance)
    {
        return false;
    }
    hit = found;
    return true;
}

void NavMesh::AddSurface(NavMeshSurface* surface)
{
    AddOnce(Get().surfaces, surface);
}

void NavMesh::RemoveSurface(NavMeshSurface* surface)
{
    RemoveIfThere(Get().surfaces, surface);
}

void NavMesh::AddObstacle(NavMeshObstacle* obstacle)
{
    AddOnce(Get().obstacles, obstacle);
}

void NavMesh::RemoveObstacle(NavMeshObstacle* obstacle)
{
    RemoveIfThere(Get().obstacles, obstacle);
}

dtNavMesh* NavMesh::DetourMesh()
{
    return Get().mesh.get();
}

dtNavMeshQuery* NavMesh::Query()
{
    return Get().query.get();
}

const dtQueryFilter& NavMesh::Filter()
{
    return Get().filter;
}
