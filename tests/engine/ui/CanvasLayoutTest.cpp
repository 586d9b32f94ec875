/*
 * Checks where canvas layout puts nodes by comparing rects, corners and pixels read back with
 * values worked out from the screen size. A test sets or inherits a screen size, builds nodes
 * under a canvas with the fixture's helpers, then measures them. Under a scaler 100 interface
 * units make one world unit, so an expected x or y is the distance from the canvas centre divided
 * by 100. The screen size is shared state, and after a resize the canvas gets a Batches call
 * before it is measured again.
 */
#include "UiTestScene.h"

#include "engine/ui/InterfaceSpace.h"

#include <glm/geometric.hpp>

using namespace uitest;

namespace
{
struct ScreenShape
{
    int width;
    int height;
};

class CanvasLayoutTest : public UiTest, public ::testing::WithParamInterface<ScreenShape>
{
};

// The bound is on the distance between the points, so errors on the three axes add up; at a scale
// of 0.01 it equals 0.01 interface units.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what)
{
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}
} // namespace

TEST_P(CanvasLayoutTest, AnchorsAndPivotsPlaceNodesOnTheInterfacePlane)
{
    const ScreenShape shape = GetParam();
    Screen::SetSize(shape.width, shape.height);
    Canvas* canvas = ScreenCanvas("Canvas");
    // The width stays 750 units and the height follows the screen's proportions: 900 by 2100 gives
    // 750 * 2100 / 900 = 1750. The float factor comes first, so no integer division cuts the
    // result.
    const float h = 750.0f * shape.height / shape.width;

    auto* root = static_cast<RectTransform*>(canvas->transform());
    EXPECT_NEAR(root->rect().width, 750.0f, 1e-3f);
    EXPECT_NEAR(root->rect().height, h, 1e-2f);
    ExpectNear(root->position(), {0.0f, 0.0f, 100.0f}, "canvas root");
    ExpectNear(root->lossyScale(), {0.01f, 0.01f, 0.01f}, "canvas scale");

    // Top-right corner, pivot at its own top-right, pulled 10 left and 20 down.
    GameObject* corner = Node("Corner", root, {-10.0f, -20.0f}, {100.0f, 50.0f}, {1, 1}, {1, 1}, {1, 1});
    glm::vec3 c[4];
    RectOf(corner)->GetWorldCorners(c);
    // The anchor is at (375, h/2) from the centre, and the pivot is the node's own corner, so the
    // offset moves that corner directly: 375 - 10 = 365 units, or 3.65. Index 2 is the top-right
    // corner; index 0, the bottom-left, lies the full 100 by 50 further in.
    ExpectNear(c[2], {(375.0f - 10.0f) / 100.0f, (h / 2 - 20.0f) / 100.0f, 100.0f}, "top-right corner");
    ExpectNear(c[0], {(375.0f - 110.0f) / 100.0f, (h / 2 - 70.0f) / 100.0f, 100.0f}, "its bottom-left");

    // Bottom centre, pivot at the bottom: 30 units above the bottom edge.
    GameObject* bottom =
        Node("Bottom", root, {0.0f, 30.0f}, {200.0f, 80.0f}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
    ExpectNear(bottom->transform()->position(), {0.0f, (-h / 2 + 30.0f) / 100.0f, 100.0f}, "bottom node");

    // Stretched over the canvas with a 10-unit margin; a child stretched inside it.
    GameObject* panel = Node("Panel", root, {0, 0}, {-20.0f, -20.0f}, {0, 0}, {1, 1});
    // With the anchors apart, the size delta is added to the span between them: 750 - 20 = 730.
    EXPECT_NEAR(RectOf(panel)->rect().width, 730.0f, 1e-3f);
    EXPECT_NEAR(RectOf(panel)->rect().height, h - 20.0f, 1e-2f);
    GameObject* left = Node("Left", panel->transform(), {0, 0}, {0, 0}, {0, 0}, {0.5f, 1});
    EXPECT_NEAR(RectOf(left)->rect().width, 365.0f, 1e-3f);
    RectOf(left)->GetWorldCorners(c);
    // The child covers the left half of the panel, 730 / 2 = 365, starting at the panel's edge:
    // -375 + 10 = -365 units.
    ExpectNear(c[0], {-3.65f, (-h / 2 + 10.0f) / 100.0f, 100.0f}, "stretched child");

    // The screen pixel of a node's centre is where the pointer must go to touch it.
    const std::optional<glm::vec2> pixel = InterfaceSpace::ScreenPointOf(bottom);
    // Fatal, because an empty optional must not be read below.
    ASSERT_TRUE(pixel.has_value());
    // The position is the pivot at the bottom; the centre is half of 80 higher, 30 + 40 = 70 units
    // above the edge.
    const glm::vec2 expected = PixelOf({0.0f, -h / 2 + 70.0f});
    EXPECT_NEAR(pixel->x, expected.x, 1e-2f);
    EXPECT_NEAR(pixel->y, expected.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, CanvasLayoutTest,
                         ::testing::Values(ScreenShape{900, 2100}, ScreenShape{450, 800},
                                           ScreenShape{1080, 2340}, ScreenShape{600, 800},
                                           ScreenShape{768, 1024}),
                         [](const ::testing::TestParamInfo<ScreenShape>& caseInfo) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so a shape can be listed only once.
                             return std::to_string(caseInfo.param.width) + "x" +
                                    std::to_string(caseInfo.param.height);
                         });

TEST_F(UiTest, ScreenCanvasFollowsAResize)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    GameObject* top = Node("Top", canvas->transform(), {0, 0}, {100, 100}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    EXPECT_NEAR(top->transform()->position().y, (750.0f * 800 / 450) / 200.0f, 1e-4f);

    Screen::SetSize(600, 800);
    // The layout is read after this call, so nothing is claimed about it straight after SetSize.
    // The new height is 750 * 800 / 600 = 1000 units, which puts the top edge 500 units, or 5
    // world units, above the centre.
    canvas->Batches();
    EXPECT_NEAR(static_cast<RectTransform*>(canvas->transform())->rect().height, 1000.0f, 1e-2f);
    EXPECT_NEAR(top->transform()->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(canvas->pixelScale(), 600.0f / 750.0f, 1e-5f);
}

TEST_F(UiTest, CanvasWithoutScalerIsTheScreenInPixels)
{
    GameObject* object = GameObject::Create("Plain", nullptr, true);
    Canvas* canvas = object->AddComponent<Canvas>();
    auto* rt = static_cast<RectTransform*>(canvas->transform());
    EXPECT_NEAR(rt->rect().width, 450.0f, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 800.0f, 1e-3f);
    // The 450 units, one per pixel, span the same 7.5 world units as 750 units at 0.01.
    EXPECT_NEAR(rt->lossyScale().x, 7.5f / 450.0f, 1e-6f);
    EXPECT_NEAR(canvas->pixelScale(), 1.0f, 1e-6f);
}

TEST_F(UiTest, MatchingHeightKeepsTheReferenceHeight)
{
    CanvasScaler scaler;
    scaler.referenceResolution = {750.0f, 1334.0f};
    scaler.matchWidthOrHeight = 1.0f;
    // Height is the fixed side here, so the width becomes 1334 * 900 / 2100, about 571.7 units.
    const glm::vec2 size = scaler.CanvasSize(900, 2100);
    EXPECT_NEAR(size.y, 1334.0f, 1e-2f);
    EXPECT_NEAR(size.x, 1334.0f * 900 / 2100, 1e-2f);
    scaler.matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(scaler.CanvasSize(900, 2100).x, 750.0f, 1e-2f);
}

TEST_F(UiTest, ActiveCanvasesAreRootsInSortingOrderThenEnableOrder)
{
    Canvas* high = ScreenCanvas("High", 10);
    Canvas* lowFirst = ScreenCanvas("LowFirst", 0);
    Canvas* lowSecond = ScreenCanvas("LowSecond", 0);
    GameObject* nestedObject = Node("Nested", high->transform());
    nestedObject->AddComponent<Canvas>();
    GameObject* ownObject = Node("Own", high->transform());
    Canvas* own = ownObject->AddComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 5;

    // High was created first, so creation order alone would not give this list. Own overrides its
    // sorting and counts as a root with order 5, while Nested belongs to High and is absent.
    std::vector<Canvas*> expected{lowFirst, lowSecond, own, high};
    EXPECT_EQ(Canvas::ActiveCanvases(), expected);

    lowFirst->gameObject()->SetActive(false);
    // Only the component goes off and its object stays active, so the canvases below it remain:
    // LowSecond, Own and Nested make three.
    high->SetEnabled(false);
    // With the outer canvas off, the nested one is a root of its own.
    EXPECT_EQ(Canvas::ActiveCanvases().size(), 3u);
    EXPECT_EQ(Canvas::ActiveCanvases().front(), lowSecond);
}

TEST_F(UiTest, ExpandingKeepsTheWholeReferenceOnScreenAndThePlaneFollowsTheCanvas)
{
    struct Case
    {
        int width;
        int height;
        glm::vec2 units;
    };
    GameObject* object = GameObject::Create("Expanding", nullptr, true);
    object->layer = 5;
    auto* scaler = object->AddComponent<CanvasScaler>();
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    scaler->referenceResolution = {750.0f, 1333.0f};
    Canvas* canvas = object->AddComponent<Canvas>();
    GameObject* corner = Node("TopRight", canvas->transform(), {0, 0}, {100, 100}, {1, 1}, {1, 1}, {1, 1});
    // The scale is the smaller of width / 750 and height / 1333, so neither side drops below the
    // reference. At 1024 by 1024 that is min(1.365, 0.768) = 0.768, and 1024 / 0.768 gives 1333
    // units both ways. One canvas serves the whole loop, so the cases also test resizing.
    for (const Case c :
         {Case{450, 800, {750.0f, 800.0f * 750.0f / 450.0f}}, Case{450, 1050, {750.0f, 1750.0f}},
          Case{1024, 1024, {1333.0f, 1333.0f}}, Case{1920, 1080, {1333.0f * 1920 / 1080, 1333.0f}},
          Case{3840, 2160, {1333.0f * 3840 / 2160, 1333.0f}}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        canvas->Batches();
        const Rect rect = RectOf(object)->rect();
        EXPECT_NEAR(rect.width, c.units.x, 0.05f);
        EXPECT_NEAR(rect.height, c.units.y, 0.05f);
        // One world unit is 100 interface units at every shape, and the canvas covers the screen.
        EXPECT_NEAR(InterfaceSpace::PlaneSize().x, c.units.x / 100.0f, 1e-3f);
        ExpectNear(RectOf(object)->lossyScale(), {0.01f, 0.01f, 0.01f}, "canvas scale");
        glm::vec3 corners[4];
        RectOf(corner)->GetWorldCorners(corners);
        // The node has no offset from its anchor, so its corner must land on pixel (width,
        // height), with y counted upwards.
        const glm::vec2 topRight = InterfaceSpace::PlaneToScreen(corners[2]);
        EXPECT_NEAR(topRight.x, c.width, 0.05f);
        EXPECT_NEAR(topRight.y, c.height, 0.05f);
        EXPECT_NEAR(canvas->pixelScale(), std::min(c.width / 750.0f, c.height / 1333.0f), 1e-4f);
    }
}
