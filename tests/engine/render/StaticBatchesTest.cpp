// Still renderers merged into one mesh per material and area: what joins and when, and that a batch
// kept from earlier frames draws exactly what a fresh draw list draws after any change.
#include "engine/render/StaticBatches.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// One drawn triangle in the world: its material, colour and corners (rounded to a thousandth, so a
// merged mesh and an instanced one compare equal).
using Triangle = std::tuple<std::string, int, std::vector<int>>;

// Builds small boards of renderers, feeds them to draw lists for a set number of frames, and
// compares what each list draws as sorted triangles, so a merged batch and separate draws can be
// held against each other. A test normally calls MakeBoard or FreshBoard, ages a list with Frames,
// changes a renderer, and then checks Drawn against a new list built from the same scene. The
// members are public because the change lambdas reach them through a StaticBatchesTest reference,
// which protected access would not allow from a test body.
class StaticBatchesTest : public ::testing::Test
{
public:
    // Runs before each test and again from FreshBoard between cases, so it has to leave the same
    // scene whatever was there before; that is why it clears first.
    void SetUp() override
    {
        Scene::Active().Clear();
        Screen::SetSize(450, 800);
        stone.name = "Stone";
        grass.name = "Grass";
        grass.color = {0.2f, 0.8f, 0.2f, 1.0f};
        glass.name = "Glass";
        glass.transparent = true;
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        // Far enough back to have the whole board around z = 0 in view; the tests count drawn
        // meshes, and a culled tile would upset the counts.
        eye->transform()->SetPosition({0.0f, 0.0f, -20.0f});
        eye->AddComponent<Camera>();
    }
    // Renderers are given the addresses of this fixture's materials, so the scene is emptied
    // before those members are destroyed.
    void TearDown() override { Scene::Active().Clear(); }

    // The returned pointer is not owned by the caller: it dangles once the object is destroyed or
    // the scene cleared.
    MeshRenderer* Make(const std::string& name, const Material* material, const glm::vec3& at,
                       const std::string& mesh = "Cube")
    {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(at);
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // A new scene with the board alone, for each case of a table.
    void FreshBoard()
    {
        // Clearing the scene in SetUp leaves these pointers dangling, and MakeBoard appends, so
        // without this tiles[0] would still be a renderer from the previous case.
        tiles.clear();
        SetUp();
        MakeBoard();
    }

    // A row of tiles in two materials, one of them on a parent that can move.
    void MakeBoard()
    {
        for (int i = 0; i < 4; ++i)
        {
            // The x positions are -3, -1.5, 0 and 1.5, so the unit steps between tiles leave them
            // distinct and no two yield equal triangles.
            tiles.push_back(Make("stone " + std::to_string(i), &stone, {i * 1.5f - 3.0f, 0.0f, 0.0f}));
        }
        tiles.push_back(Make("grass", &grass, {0.0f, 2.0f, 0.0f}));
        GameObject* holder = GameObject::Create("holder");
        holder->transform()->SetPosition({0.0f, -2.0f, 0.0f});
        // The held stone is not put in tiles. It makes five stone renderers beside one grass, the
        // six that the tests count.
        child = Make("held", &stone, {0.0f, -2.0f, 0.0f});
        child->transform()->SetParent(holder->transform());
        parent = holder->transform();
    }

    // Nothing in the scene changes between these builds, so each one adds a frame of stillness;
    // the list's Stats afterwards describe the last build.
    static void Frames(DrawList& list, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i)
        {
            list.Build(false);
        }
    }

    // Takes each mesh command's triangles to world space through its model matrix, so it does not
    // matter whether a position sits in the matrix or in the vertices. Corners keep their index
    // order, so a merge that flipped a triangle's winding would compare as different.
    static std::vector<Triangle> Drawn(const DrawList& list)
    {
        std::vector<Triangle> drawn;
        const auto round = [](float value) { return static_cast<int>(std::lround(value * 1000.0f)); };
        for (const DrawCommand& command : list.Commands())
        {
            if (command.kind != DrawKind::Mesh)
            {
                continue;
            }
            const Mesh& mesh = *command.mesh;
            // Packs the rounded channels into one number to compare: (0.2, 0.8, 0.2) gives 200 * 7
            // + 800 * 131 + 200 = 106400.
            const int colour =
                round(command.color.r) * 7 + round(command.color.g) * 131 + round(command.color.b);
            // Written as t + 2 < size because size - 2 would wrap round for an empty mesh, the
            // sizes being unsigned.
            for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
            {
                std::vector<int> corners;
                for (size_t k = 0; k < 3; ++k)
                {
                    const glm::vec4 p =
                        list.Model(command) * glm::vec4(mesh.positions[mesh.indices[t + k]], 1.0f);
                    corners.insert(corners.end(), {round(p.x), round(p.y), round(p.z)});
                }
                drawn.emplace_back(command.material->name, colour, corners);
            }
        }
        // Merging changes the order in which triangles are listed, so both sides are sorted before
        // they are compared.
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }

    // Counts draws, not renderers: a merged batch is one command however many members it has.
    static size_t MeshCommands(const DrawList& list)
    {
        return static_cast<size_t>(std::count_if(list.Commands().begin(), list.Commands().end(),
                                                 [](const DrawCommand& c)
                                                 { return c.kind == DrawKind::Mesh; }));
    }

    Material stone;
    Material grass;
    Material glass;
    // Filled by MakeBoard: 0 to 3 are stone, 4 is grass. The change tables rely on these indices.
    std::vector<MeshRenderer*> tiles;
    MeshRenderer* child = nullptr;
    Transform* parent = nullptr;
};
} // namespace

TEST_F(StaticBatchesTest, StillRenderersJoinOneMeshPerMaterialOnceTheyHaveStayedPut)
{
    MakeBoard();
    DrawList list;
    // The comma runs Build before Drawn reads the list. The result is a copy, so it stays the
    // reference while the list is built again.
    const std::vector<Triangle> alone = (list.Build(false), Drawn(list));
    EXPECT_EQ(MeshCommands(list), 6u) << "the first frames draw every renderer on its own";
    EXPECT_EQ(list.Stats().staticBatches, 0);

    Frames(list, StaticBatches::stillFrames);
    EXPECT_EQ(MeshCommands(list), 2u) << "one merged mesh for the stone, one for the grass";
    EXPECT_EQ(list.Stats().staticBatches, 2);
    EXPECT_EQ(list.Stats().meshesBatched, 6);
    EXPECT_EQ(list.Stats().batchesBuilt, 2);
    EXPECT_EQ(Drawn(list), alone) << "the merged meshes draw the same triangles where they were";
    for (const DrawCommand& command : list.Commands())
    {
        // Merged vertices are already in world space, so any other matrix would move them a second
        // time.
        EXPECT_EQ(list.Model(command), glm::mat4(1.0f));
    }

    list.Build(false);
    EXPECT_EQ(list.Stats().batchesBuilt, 0) << "kept while nothing changes";
    EXPECT_EQ(Drawn(list), alone);
}

TEST_F(StaticBatchesTest, AKeptBatchDrawsWhatAFreshListDrawsAfterEachChange)
{
    struct Case
    {
        const char* change;
        std::function<void(StaticBatchesTest&)> apply;
    };
    const std::vector<Case> cases = {
        {"a member moves",
         [](StaticBatchesTest& t) {
             t.tiles[1]->transform()->SetPosition({0.5f, 1.0f, 0.0f});
         }},
        {"a member's parent moves",
         [](StaticBatchesTest& t) {
             t.parent->SetPosition({2.0f, -3.0f, 0.0f});
         }},
        {"a member takes another material",
         [](StaticBatchesTest& t) { t.tiles[2]->SetSharedMaterial(&t.grass); }},
        {"a member takes another mesh", [](StaticBatchesTest& t) { t.tiles[0]->SetMesh("Quad"); }},
        {"a member is tinted",
         [](StaticBatchesTest& t) {
             t.tiles[3]->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
         }},
        {"a member fades",
         [](StaticBatchesTest& t) {
             t.tiles[3]->SetColor({1.0f, 1.0f, 1.0f, 0.5f});
         }},
        {"a member is disabled", [](StaticBatchesTest& t) { t.tiles[1]->SetEnabled(false); }},
        {"a member's object goes inactive",
         [](StaticBatchesTest& t) { t.tiles[4]->gameObject()->SetActive(false); }},
        {"a member is destroyed",
         [](StaticBatchesTest& t)
         {
             // The flush completes the removal before the next Build. tiles[2] dangles from here
             // on and is not touched again until FreshBoard clears the vector.
             Object::Destroy(t.tiles[2]->gameObject());
             Scene::Active().FlushDestroyed();
         }},
        {"a renderer is added",
         [](StaticBatchesTest& t) {
             t.Make("bought", &t.stone, {4.0f, 0.0f, 0.0f});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        FreshBoard();
        DrawList kept;
        // One build to see the renderers for the first time, then stillFrames more in which they
        // stay put.
        Frames(kept, StaticBatches::stillFrames + 1);
        ASSERT_EQ(kept.Stats().staticBatches, 2);
        c.apply(*this);
        // Just one build after the change, so a batch that kept its old contents for even a frame
        // would show.
        kept.Build(false);
        // A new list has no history and draws every renderer on its own, which makes it the
        // reference; the zero batches below confirm that.
        DrawList fresh;
        fresh.Build(false);
        EXPECT_EQ(fresh.Stats().staticBatches, 0);
        EXPECT_EQ(Drawn(kept), Drawn(fresh));

        // What changed settles and joins again; the picture stays the same.
        Frames(kept, StaticBatches::stillFrames);
        // The scene has not changed since fresh was built, so its single build still serves as the
        // reference.
        EXPECT_EQ(Drawn(kept), Drawn(fresh));
    }
}

TEST_F(StaticBatchesTest, ARendererThatStopsMovingJoinsItsBatchExactlyStillFramesAfterItsLastChange)
{
    // A renderer moved every frame is answered without the full comparison; whatever else changed
    // with its last move must still count, so it joins neither early nor late.
    struct Case
    {
        const char* change;
        std::function<void(StaticBatchesTest&)> apply;
    };
    const std::vector<Case> cases = {
        {"nothing else", [](StaticBatchesTest&) {}},
        {"its material", [](StaticBatchesTest& t) { t.tiles[1]->SetSharedMaterial(&t.grass); }},
        {"its mesh", [](StaticBatchesTest& t) { t.tiles[1]->SetMesh("Quad"); }},
        {"its tint",
         [](StaticBatchesTest& t) {
             t.tiles[1]->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
         }},
        {"its parent instead", [](StaticBatchesTest& t) { t.tiles[1]->transform()->SetParent(t.parent); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        FreshBoard();
        DrawList kept;
        for (int i = 0; i < 5; ++i)
        {
            // A different x each time (0, 0.1, up to 0.4, then 0.5 below), so every build sees a
            // real move.
            tiles[1]->transform()->SetPosition({0.1f * static_cast<float>(i), 1.0f, 0.0f});
            kept.Build(false);
        }
        // The other change and the last move both come before the same Build, so the list meets
        // them together and the wait counts from that one frame.
        c.apply(*this);
        tiles[1]->transform()->SetPosition({0.5f, 1.0f, 0.0f});
        kept.Build(false);
        // The other five renderers have been still since the first build and are merged by now;
        // only tiles[1] is one frame short.
        Frames(kept, StaticBatches::stillFrames - 1);
        EXPECT_EQ(kept.Stats().meshesBatched, 5) << "still waiting one frame before its turn";
        kept.Build(false);
        EXPECT_EQ(kept.Stats().meshesBatched, 6) << "joined in the frame a full comparison joins it";
        DrawList fresh;
        fresh.Build(false);
        EXPECT_EQ(Drawn(kept), Drawn(fresh));
    }
}

TEST_F(StaticBatchesTest, AMemberBackFromBeingSwitchedOffAsAnotherGoesIsMergedAgain)
{
    MakeBoard();
    DrawList kept;
    Frames(kept, StaticBatches::stillFrames + 1);
    tiles[1]->SetEnabled(false);
    // This build makes the list take in the stones without tile 1: tiles 0, 2, 3 and the held one.
    kept.Build(false);
    // Same count of members as the last merge, but not the same members.
    tiles[1]->SetEnabled(true);
    // Now the enabled stones are 0, 1, 3 and the held one: four again, so comparing counts alone
    // would keep drawing tile 2 and leave out tile 1.
    tiles[2]->SetEnabled(false);
    kept.Build(false);
    DrawList fresh;
    fresh.Build(false);
    EXPECT_EQ(Drawn(kept), Drawn(fresh));
}

TEST_F(StaticBatchesTest, ShapesWithScreenDetailAndSeeThroughRenderersAreNeverMerged)
{
    Make("ball", &stone, {0.0f, 0.0f, 0.0f}, "Sphere(12,8)");
    Make("ring", &stone, {1.0f, 0.0f, 0.0f}, "Torus(0.5,0.1)");
    Make("window", &glass, {-1.0f, 0.0f, 0.0f});
    MeshRenderer* faded = Make("faded", &stone, {2.0f, 0.0f, 0.0f});
    faded->SetColor({1.0f, 1.0f, 1.0f, 0.4f});
    DrawList list;
    Frames(list, StaticBatches::stillFrames + 2);
    // A lone renderer can form a batch, as the single grass tile does on the board, so zero here
    // is not for want of partners.
    EXPECT_EQ(list.Stats().staticBatches, 0);
    EXPECT_EQ(list.Stats().meshesDrawn, 4);
}

TEST_F(StaticBatchesTest, RenderersFarApartFormSeparateBatchesAndOneOutOfViewIsCulled)
{
    Make("here", &stone, {0.0f, 0.0f, 0.0f});
    Make("also here", &stone, {1.0f, 0.0f, 0.0f});
    // Ten area widths away, so it cannot share an area with the two near the origin.
    Make("far away", &stone, {10.0f * StaticBatches::areaSize, 0.0f, 0.0f});
    DrawList list;
    Frames(list, StaticBatches::stillFrames + 1);
    EXPECT_EQ(list.Stats().staticBatches, 1) << "the far area's batch is out of view";
    EXPECT_EQ(list.Stats().meshesBatched, 2);
    EXPECT_EQ(list.Stats().meshesCulled, 1);
}

TEST_F(StaticBatchesTest, ASecondListLookingAtTheSameRenderersLeavesTheFirstDrawingThemRight)
{
    MakeBoard();
    DrawList first;
    DrawList second;
    Frames(first, StaticBatches::stillFrames + 1);
    ASSERT_EQ(first.Stats().staticBatches, 2);
    second.Build(false);
    EXPECT_EQ(second.Stats().staticBatches, 0) << "still for the first list, new to the second";
    // Built again after the second list has looked at the same renderers: how long they have been
    // still is counted per list, and neither count may disturb the other.
    first.Build(false);
    EXPECT_EQ(Drawn(first), Drawn(second));
    tiles[0]->transform()->SetPosition({0.0f, 3.0f, 0.0f});
    // The second list sees the move first on purpose. If its build used up the notice of the
    // change, the first would go on drawing tile 0 in its old place.
    second.Build(false);
    first.Build(false);
    EXPECT_EQ(Drawn(first), Drawn(second));
}
