/*
 * Checks where a grid layout puts its children and how large it makes them. The fixture builds a
 * 400 x 300 group under a screen canvas, with five small children parked at (999, 999), so a child
 * the layout misses fails by a wide margin. One test sets the fields and calls Apply() itself, the
 * next goes on to let the canvas and the frame loop trigger the layout, and the last reads the
 * settings from a template. Placements are mostly compared as cell centres, so the expected
 * numbers don't depend on the pivot.
 */
#include "UiTestScene.h"

#include "engine/assets/Template.h"
#include "engine/core/FrameLoop.h"
#include "engine/ui/GridLayoutGroup.h"

using namespace uitest;

namespace
{
struct GridCase
{
    const char* what;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    TextAnchor alignment;
    GridLayoutGroup::Constraint constraint;
    // Cells per line for the fixed constraints. The flexible case holds 0, which the test raises
    // to 1 before it assigns constraintCount.
    int count;
    std::vector<glm::vec2> centres; // of children 0, 1, 2, 4 in the group's rect space
};

class GridLayoutGroupTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        canvas = ScreenCanvas("Canvas");
        // 400 x 300, centred: top-left corner at (-200, 150).
        group = Node("Grid", canvas->transform(), {0, 0}, {400, 300});
        for (int i = 0; i < 5; ++i)
        {
            children.push_back(Node("Item" + std::to_string(i), group->transform(), {999, 999}, {10, 10}));
        }
    }

    // The local position is where the child's pivot sits, and rect().center is the offset from
    // that pivot to the middle, so the sum is the centre in the group's space. Rotation and scale
    // are left out, so this holds only for unrotated children at scale 1.
    static glm::vec2 Centre(GameObject* child)
    {
        auto* rt = RectOf(child);
        const glm::vec3 local = rt->localPosition();
        return glm::vec2(local) + rt->rect().center();
    }

    Canvas* canvas = nullptr;
    GameObject* group = nullptr;
    std::vector<GameObject*> children;
};
} // namespace

// Child 0 from the top left is at x = -200 + 5 + 50 = -145 and y = 150 - 7 - 25 = 118; a column
// adds 110 and a row takes away 55. Centred, two columns are 210 wide in the 395 the padding
// leaves, so they shift by 92.5 to -52.5. Flexible fits three columns, 320 wide, as a fourth would
// need 430, so child 4 lands in the second column of the second row.
TEST_F(GridLayoutGroupTest, CellsArePlacedFromTheStartCornerAlongTheStartAxis)
{
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    using K = GridLayoutGroup::Constraint;
    // Cells 100 x 50, spacing (10, 5), padding left 5 and top 7.
    const GridCase cases[] = {
        {"two columns from the top left",
         C::UpperLeft,
         A::Horizontal,
         TextAnchor::UpperLeft,
         K::FixedColumnCount,
         2,
         {{-145, 118}, {-35, 118}, {-145, 63}, {-145, 8}}},
        {"two columns from the top right",
         C::UpperRight,
         A::Horizontal,
         TextAnchor::UpperLeft,
         K::FixedColumnCount,
         2,
         {{-35, 118}, {-145, 118}, {-35, 63}, {-35, 8}}},
        {"two columns centred",
         C::UpperLeft,
         A::Horizontal,
         TextAnchor::UpperCenter,
         K::FixedColumnCount,
         2,
         {{-52.5f, 118}, {57.5f, 118}, {-52.5f, 63}, {-52.5f, 8}}},
        {"two rows down first",
         C::UpperLeft,
         A::Vertical,
         TextAnchor::UpperLeft,
         K::FixedRowCount,
         2,
         {{-145, 118}, {-145, 63}, {-35, 118}, {75, 118}}},
        {"from the lower left",
         C::LowerLeft,
         A::Horizontal,
         TextAnchor::UpperLeft,
         K::FixedColumnCount,
         2,
         {{-145, 8}, {-35, 8}, {-145, 63}, {-145, 118}}},
        {"flexible: as many columns as fit",
         C::UpperLeft,
         A::Horizontal,
         TextAnchor::UpperLeft,
         K::Flexible,
         0,
         {{-145, 118}, {-35, 118}, {75, 118}, {-35, 63}}},
    };
    auto* grid = group->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->padding = {5, 0, 7, 0};
    // One component runs through all the cases, so each pass must assign every field that varies,
    // or it would inherit the case before.
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.alignment;
        grid->constraint = c.constraint;
        grid->constraintCount = std::max(1, c.count);
        grid->Apply();
        // Pairs with centres by k, so the fourth expected centre belongs to child 4, not child 3.
        const int indexes[] = {0, 1, 2, 4};
        for (int k = 0; k < 4; ++k)
        {
            const glm::vec2 centre = Centre(children[indexes[k]]);
            EXPECT_NEAR(centre.x, c.centres[k].x, 1e-3f) << "child " << indexes[k];
            EXPECT_NEAR(centre.y, c.centres[k].y, 1e-3f) << "child " << indexes[k];
        }
        // The children started at 10 x 10, so this shows that the layout sets sizes as well as
        // positions.
        EXPECT_NEAR(RectOf(children[0])->rect().width, 100.0f, 1e-4f);
        EXPECT_NEAR(RectOf(children[0])->rect().height, 50.0f, 1e-4f);
    }
}

TEST_F(GridLayoutGroupTest, InactiveChildrenAreSkippedAndChangesRelayout)
{
    auto* grid = group->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->Apply();
    // Second of three columns, with no spacing or padding set: -200 + 100 + 50 = -50.
    EXPECT_NEAR(Centre(children[1]).x, -50.0f, 1e-3f);

    children[0]->SetActive(false);
    canvas->Batches(); // the canvas lays out its groups before it draws
    // With child 0 inactive the others move up one cell: child 1 takes the first, centred at -150,
    // and child 4 becomes the fourth, which opens the second row.
    EXPECT_NEAR(Centre(children[1]).x, -150.0f, 1e-3f);
    EXPECT_NEAR(Centre(children[4]).y, 150.0f - 75.0f, 1e-3f);

    // A child added later finds its cell by the end of the frame.
    GameObject* extra = Node("Extra", group->transform(), {999, 999});
    FrameLoop::RunFrame(1.0f / 60.0f);
    // The new child is the fifth active one, so it gets the middle cell of the second row.
    EXPECT_NEAR(Centre(extra).x, -50.0f, 1e-3f);
    EXPECT_NEAR(Centre(extra).y, 75.0f, 1e-3f);
}

TEST_F(GridLayoutGroupTest, TemplateFields)
{
    auto tmpl = Template::FromText("grid", R"({"name": "List", "rect": {"size": [400, 300]}, "components": [
        {"type": "GridLayoutGroup", "cellSize": [120, 40], "spacing": [4, 6], "padding": [1, 2, 3, 4],
         "startCorner": "LowerRight", "startAxis": "Vertical", "childAlignment": "MiddleCenter",
         "constraint": "FixedColumnCount", "constraintCount": 1}],
        "children": [{"name": "A"}, {"name": "B"}]})");
    // Stops the test here, since the template is used on the next line.
    ASSERT_TRUE(tmpl);
    GameObject* list = Object::Instantiate(tmpl.get(), canvas->transform());
    auto* grid = list->GetComponent<GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellSize, glm::vec2(120, 40));
    EXPECT_EQ(grid->startCorner, GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid->startAxis, GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ(grid->childAlignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(grid->constraintCount, 1);
    // One column, laid out on enable: A is the lower of the two.
    auto* a = RectOf(list->transform()->GetChild(0)->gameObject());
    auto* b = RectOf(list->transform()->GetChild(1)->gameObject());
    EXPECT_LT(a->localPosition().y, b->localPosition().y);
}
