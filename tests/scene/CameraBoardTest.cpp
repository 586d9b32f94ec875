// The camera over a real board at several window shapes: drags and the arrow keys never take the
// board off the screen, +/- zoom, and the land-unlock view frames every land marker clear of the
// interface.
#include "WindowShape.h"
#include "ui/windows/GameFixture.h"
#include "ui/windows/LayoutCheck.h"

#include "scene/LandView.h"
#include "scene/WorldView.h"

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/KeyCode.h"

#include <algorithm>
#include <vector>

namespace
{
// Each TEST_P here runs once for each window shape listed at the end, on a game booted anew. The
// helpers judge the view by projecting world points through the main camera to screen pixels, so
// they hold for whatever way the camera got there.
class CameraBoardTest : public GameFixture, public ::testing::WithParamInterface<WindowShape>
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The size is set before Boot, so the game starts in the shape under test instead of being
        // resized into it.
        Screen::SetSize(GetParam().width, GetParam().height);
        Boot();
        Seconds(1.0f);
    }

    static WorldView& View() { return *WorldViewMgr::Instance().CurrentView(); }
    static glm::vec2 ScreenSize()
    {
        return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }

    // The parts of the main window drawn over the board.
    static std::vector<layout::ScreenBox> InterfaceCovers()
    {
        std::vector<layout::ScreenBox> covers;
        BaseWindow* main = WindowMgr::Instance().GetWindow("MainWindow");
        for (Transform* child : main->transform()->Children())
        {
            // One box grows around the visible graphics of a direct child, so gaps between those
            // graphics count as covered. A child that shows nothing still adds its empty box, and
            // callers have to check Empty().
            layout::ScreenBox box;
            for (Graphic* g : layout::VisibleGraphics(child->gameObject()))
            {
                box.Add(layout::BoxOf(g->gameObject()));
            }
            covers.push_back(box);
        }
        return covers;
    }
    // A world point shows on screen and no part of the main window covers it.
    static bool InClearView(const glm::vec3& world)
    {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(world);
        // A z of zero or less means the point is not in front of the camera, although its x and y
        // may still fall inside the window.
        if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > Screen::width() || p.y > Screen::height())
        {
            return false;
        }
        const std::vector<layout::ScreenBox> covers = InterfaceCovers();
        return std::none_of(covers.begin(), covers.end(),
                            [&](const layout::ScreenBox& b) {
                                return !b.Empty() && p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y &&
                                       p.y <= b.max.y;
                            });
    }
    // A land counts by the projected position of its transform alone: one with only an edge
    // showing is not counted, while one under the interface is.
    static int TilesOnScreen()
    {
        int seen = 0;
        for (const auto& land : View().Lands())
        {
            const glm::vec3 p = Camera::main()->WorldToScreenPoint(land->Trans->position());
            seen +=
                p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= Screen::width() && p.y <= Screen::height();
        }
        return seen;
    }
    // Mouse drags from the middle of the screen by `by` (a fraction of the screen), one after another.
    static void Drag(glm::vec2 by, int times)
    {
        const glm::vec2 from = ScreenSize() * 0.5f;
        for (int t = 0; t < times; ++t)
        {
            Input::InjectMousePosition(from);
            Input::InjectMouseButton(0, true);
            // The press gets a frame of its own, so the drag has a starting point before the
            // pointer moves.
            Frames(1);
            for (int i = 1; i <= 6; ++i)
            {
                // Fractions below one half keep the pointer inside the window: at 450 by 800, 0.45
                // to the right goes from x 225 to 427.5.
                Input::InjectMousePosition(from + by * ScreenSize() * (static_cast<float>(i) / 6.0f));
                Frames(1);
            }
            Input::InjectMouseButton(0, false);
            Frames(1);
        }
        Seconds(1.5f); // the view settles
    }
};

// The diagonals are not normalized, so they move the full fraction on both axes.
const std::vector<glm::vec2> Directions{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
} // namespace

TEST_P(CameraBoardTest, DragsFarEveryWayLeaveTilesOnScreenInBothViews)
{
    // The normal view has to come first, since nothing here leaves the land view again. Positions
    // carry over too: each direction starts where the previous one stopped.
    for (const bool top : {false, true})
    {
        if (top)
        {
            WorldViewMgr::Instance().ShowLandUI(nullptr);
            Seconds(2.5f);
        }
        for (const glm::vec2 direction : Directions)
        {
            SCOPED_TRACE(std::string(top ? "top view" : "normal view") + ", drag " +
                         std::to_string(direction.x) + "," + std::to_string(direction.y));
            // Four drags of 0.45 add up to 1.8 screen lengths along each axis that moves.
            Drag(direction * 0.45f, 4);
            EXPECT_GE(TilesOnScreen(), 2);
        }
    }
}

TEST_P(CameraBoardTest, TheLandViewFramesEveryMarkerClearOfTheInterface)
{
    struct Case
    {
        int worldLevel;
        int markers;
    };
    for (const Case c : {Case{1, 1}, Case{2, 8}})
    {
        SCOPED_TRACE("world level " + std::to_string(c.worldLevel));
        if (c.worldLevel > 1)
        {
            // The level is stored before the message goes out, so its handlers find the new level
            // in place.
            UpgradeMgr::Instance().SetWorldLevel(c.worldLevel);
            Send::SendMsg(SendType::WorldUpgrade);
            Seconds(1.0f);
        }
        // Looking away in both views first: the framing must not depend on where they were left.
        Drag({0.45f, 0.45f}, 3);
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        Seconds(2.5f);
        Drag({-0.45f, 0.45f}, 3);
        WorldViewMgr::Instance().HideLandUI();
        Seconds(2.5f);
        WorldViewMgr::Instance().ShowLandUI(nullptr);
        Seconds(2.5f);
        int framed = 0;
        for (const auto& land : View().Lands())
        {
            // activeInHierarchy also leaves out markers whose parent is hidden.
            if (land->unlock->gameObject()->activeInHierarchy())
            {
                EXPECT_TRUE(InClearView(land->Trans->position())) << "tile " << land->index;
                ++framed;
            }
        }
        // Without this count the loop above would pass even if no marker were shown.
        EXPECT_EQ(framed, c.markers);
        WorldViewMgr::Instance().HideLandUI();
        Seconds(2.5f);
        EXPECT_GE(TilesOnScreen(), 2) << "back in the normal view";
    }
}

TEST_P(CameraBoardTest, ArrowKeysPanLikeADragTheOtherWayAndPlusMinusZoom)
{
    CameraMgr& mgr = CameraMgr::Instance();
    const glm::vec3 start = mgr.TargetPos();
    Input::InjectKey(KeyCode::RightArrow, true);
    Seconds(0.25f);
    Input::InjectKey(KeyCode::RightArrow, false);
    Frames(1);
    const glm::vec3 byKey = mgr.TargetPos() - start;
    EXPECT_GT(glm::length(byKey), 0.5f);
    // A drag to the right moves the view the other way.
    const glm::vec3 before = mgr.TargetPos();
    Drag({0.05f, 0.0f}, 1);
    const glm::vec3 byDrag = mgr.TargetPos() - before;
    // A negative dot product means the two moves are more than 90 degrees apart; neither exact
    // opposites nor equal lengths are required.
    EXPECT_LT(glm::dot(byKey, byDrag), 0.0f);

    VirtualCamera* view = mgr.CurVCam();
    const float fov = view->fieldOfView;
    Input::InjectKey(KeyCode::Minus, true);
    Frames(1);
    Input::InjectKey(KeyCode::Minus, false);
    Frames(1);
    // A key held for a single frame changes the field of view by one wheel step: Minus widens it
    // and Plus takes the same step back.
    EXPECT_FLOAT_EQ(view->fieldOfView, fov + mgr.tuning.wheelStep);
    Input::InjectKey(KeyCode::Plus, true);
    Frames(1);
    Input::InjectKey(KeyCode::Plus, false);
    Frames(1);
    EXPECT_FLOAT_EQ(view->fieldOfView, fov);

    // Held for long, each arrow still stops with the board in view.
    for (const KeyCode key : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::DownArrow, KeyCode::RightArrow})
    {
        // Each hold starts where the last one ended, and the second after release lets the view
        // settle before tiles are counted.
        Input::InjectKey(key, true);
        Seconds(8.0f);
        Input::InjectKey(key, false);
        Seconds(1.0f);
        EXPECT_GE(TilesOnScreen(), 2) << static_cast<int>(key);
    }
}

// Width over height runs from about 0.43 through 0.56 and 1 to about 2.37, so both tall and wide
// windows are covered.
INSTANTIATE_TEST_SUITE_P(Shapes, CameraBoardTest,
                         ::testing::Values(WindowShape{450, 800}, WindowShape{450, 1050},
                                           WindowShape{1024, 1024}, WindowShape{2560, 1080}),
                         WindowShapeName);
