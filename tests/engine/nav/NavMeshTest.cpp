/*
 * Builds small boards out of surface and obstacle boxes and checks the resulting mesh by sampling
 * points on it. Boxes are placed first, then the mesh comes either from a direct NavMesh::Build()
 * or from stepping frames, and a SamplePosition with a tight search distance tells walkable ground
 * from carved ground. Mesh and scene are shared static state, so the fixture resets them around
 * each test, and a test that needs a second board calls Reset itself.
 */
#include "NavTestScene.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
class NavMeshTest : public NavTestScene
{
};

struct SampleCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and use
    // only letters, digits or underscores.
    const char* name;
    glm::vec3 point;
    bool found;
};

class NavMeshCarveTest : public NavMeshTest, public ::testing::WithParamInterface<SampleCase>
{
};
} // namespace

TEST_P(NavMeshCarveTest, ObstaclesCarveTheirFootprintWidenedByTheAgentRadius)
{
    const SampleCase c = GetParam();
    Ground({0.0f, 0.0f, 0.0f}, {10.0f, 0.2f, 10.0f});
    Wall({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
    // A second box turned 45 degrees: a diamond whose bounding square corners stay walkable.
    NavMeshObstacle* diamond = Wall({3.0f, 0.5f, 3.0f}, {1.4f, 1.0f, 1.4f});
    // Turned before Build, so the carve has to follow the rotation. Half the diagonal is about
    // 0.99, so (3.85, 3.85), 0.85 off centre on both axes, is inside the bounding square, yet
    // about 0.5 beyond the diamond's nearest face.
    diamond->transform()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(NavMesh::Build());
    glm::vec3 hit(0.0f);
    EXPECT_EQ(NavMesh::SamplePosition(c.point, 0.05f, hit), c.found);
    if (c.found)
    {
        EXPECT_NEAR(hit.y, 0.0f, 0.01f) << "the mesh lies on the ground's top face";
    }
}

// The wall's own face is at x = 1. The point at 1.15 is outside the box but must still miss, which
// proves the widening; 1.6 is far enough out to be found.
INSTANTIATE_TEST_SUITE_P(
    Table, NavMeshCarveTest,
    ::testing::Values(SampleCase{"OpenGround", {-3.0f, 0.0f, -3.0f}, true},
                      SampleCase{"InsideTheWall", {0.0f, 0.0f, 0.0f}, false},
                      SampleCase{"WithinAnAgentRadiusOfTheWall", {1.15f, 0.0f, 0.0f}, false},
                      SampleCase{"ClearOfTheWall", {1.6f, 0.0f, 0.0f}, true},
                      SampleCase{"InsideTheDiamond", {3.0f, 0.0f, 3.0f}, false},
                      SampleCase{"CornerOfTheDiamondsSquare", {3.85f, 0.0f, 3.85f}, true},
                      SampleCase{"OffTheGround", {5.5f, 0.0f, 0.0f}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(NavMeshTest, WithoutSurfacesThereIsNoMeshAndNothingIsLogged)
{
    LogCapture log;
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::IsBuilt());
    EXPECT_EQ(NavMesh::PolygonCount(), 0);
    glm::vec3 hit;
    // Even a ten metre search must fail when there is no mesh.
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, 10.0f, hit));
    Step(3);
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(NavMeshTest, RaisedAndStackedSurfacesKeepTheirHeights)
{
    Ground({0.0f, 1.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    Ground({10.0f, 2.5f, 0.0f}, {4.0f, 0.0f, 4.0f}, "Plane"); // a flat box works as a plane
    ASSERT_TRUE(NavMesh::Build());
    glm::vec3 hit;
    // The query floats 0.3 above the slab, within the 0.5 search, and the hit must drop to the
    // surface height instead of echoing the query.
    ASSERT_TRUE(NavMesh::SamplePosition({0.0f, 1.3f, 0.0f}, 0.5f, hit));
    EXPECT_NEAR(hit.y, 1.0f, 0.01f);
    ASSERT_TRUE(NavMesh::SamplePosition({10.0f, 2.6f, 0.0f}, 0.5f, hit));
    EXPECT_NEAR(hit.y, 2.5f, 0.05f);
}

TEST_F(NavMeshTest, BoardErrorsAreLoggedAndLeaveNoMesh)
{
    {
        Ground({0.0f, 0.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
        Wall({0.0f, 0.5f, 0.0f}, {3.0f, 1.0f, 3.0f}); // covers the whole tile
        LogCapture log;
        EXPECT_FALSE(NavMesh::Build());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Nav mesh: no walkable area")) << log.Dump();
        EXPECT_FALSE(NavMesh::IsBuilt());
    }
    // Removes the covered tile and its wall, so the second board is judged on its size alone.
    Reset();
    {
        Ground({0.0f, 0.0f, 0.0f}, {1000.0f, 0.2f, 10.0f}); // ten thousand cells long
        LogCapture log;
        EXPECT_FALSE(NavMesh::Build());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Nav mesh: walkable area too large (10000 x 100 cells)"))
            << log.Dump();
        // The frames must leave the single entry from the direct Build in place.
        Step(3);
        EXPECT_EQ(log.Entries().size(), 1u) << "a failed board is not retried every frame: " << log.Dump();
    }
}

TEST_F(NavMeshTest, SurfaceChangesRebuildAtTheNextNavigationStep)
{
    NavMeshSurface* tile = Ground({0.0f, 0.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
    Step();
    EXPECT_TRUE(NavMesh::IsBuilt()) << "built by itself";
    const uint64_t built = NavMesh::Version();
    Step(5);
    EXPECT_EQ(NavMesh::Version(), built) << "an unchanged board is not rebuilt";

    glm::vec3 hit;
    // Widening from 2 to 6 moves the edge from x = 1 to x = 3, which brings the probe at 2.5 onto
    // the tile.
    tile->size = {6.0f, 0.2f, 2.0f};
    Step();
    EXPECT_TRUE(NavMesh::SamplePosition({2.5f, 0.0f, 0.0f}, 0.05f, hit)) << "resized";
    // The transform holds the box centre, so y = -0.1 keeps the top of the 0.2 thick tile at
    // height 0.
    tile->transform()->SetPosition({0.0f, -0.1f, 10.0f});
    Step();
    EXPECT_FALSE(NavMesh::SamplePosition({2.5f, 0.0f, 0.0f}, 0.05f, hit)) << "moved away";
    EXPECT_TRUE(NavMesh::SamplePosition({2.5f, 0.0f, 10.0f}, 0.05f, hit));
    NavMeshObstacle* rock = Wall({2.5f, 0.5f, 10.0f}, {1.0f, 1.0f, 1.0f});
    Step();
    EXPECT_FALSE(NavMesh::SamplePosition({2.5f, 0.0f, 10.0f}, 0.05f, hit)) << "carved";
    rock->SetEnabled(false);
    Step();
    EXPECT_TRUE(NavMesh::SamplePosition({2.5f, 0.0f, 10.0f}, 0.05f, hit)) << "uncarved";
    Object::Destroy(tile->gameObject());
    Step(2);
    EXPECT_FALSE(NavMesh::IsBuilt()) << "the last surface went away";
}

TEST_F(NavMeshTest, TemplatesDescribeSurfacesAndObstacles)
{
    // Both centers are offsets from the transform. The tile spans x from -1 to 3 and the rock's
    // middle lands at z = 0.5.
    auto t = Template::FromText("World", R"({"name": "World", "children": [
        {"name": "Tile", "transform": {"position": [0, -0.1, 0]},
         "components": [{"type": "NavMeshSurface", "center": [1, 0, 0], "size": [4, 0.2, 2]}]},
        {"name": "Rock", "transform": {"position": [2, 0.5, 0]},
         "components": [{"type": "NavMeshObstacle", "center": [0, 0, 0.5], "size": [0.5, 1, 0.5]}]}]})");
    ASSERT_TRUE(t);
    GameObject* world = Object::Instantiate(t.get());
    auto* surface = world->GetComponentInChildren<NavMeshSurface>();
    auto* obstacle = world->GetComponentInChildren<NavMeshObstacle>();
    ASSERT_TRUE(surface && obstacle);
    EXPECT_EQ(surface->center, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(surface->size, glm::vec3(4.0f, 0.2f, 2.0f));
    EXPECT_EQ(obstacle->center, glm::vec3(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(obstacle->size, glm::vec3(0.5f, 1.0f, 0.5f));
    ASSERT_TRUE(NavMesh::Build());
    glm::vec3 hit;
    // With the center offset ignored the tile would end at x = 2 and this probe would miss.
    EXPECT_TRUE(NavMesh::SamplePosition({2.5f, 0.0f, 0.0f}, 0.05f, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({2.0f, 0.0f, 0.5f}, 0.05f, hit));
}
