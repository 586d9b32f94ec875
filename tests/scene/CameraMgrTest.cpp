/*
 * Drives the camera manager with injected mouse, touch, wheel and message input, one simulated
 * frame at a time, and checks where the view ends up. A pan moves the manager's target position
 * first; the current virtual camera eases after it, and the main camera follows that or blends
 * between the two virtual cameras. Targets can therefore be checked right after a gesture, but
 * camera positions only after more frames. Injected input needs a frame to take effect, while a
 * sent message has done its work when the call returns. The manager is a singleton that outlives
 * each test, so the fixture builds the rig, runs Init and unhooks itself again.
 */
#include "scene/CameraMgr.h"
#include "scene/CameraRig.h"

#include "core/Send.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>

#include <cmath>

namespace
{
// Expected zoom speeds are computed from this step, so it must stay the one passed to RunFrame.
constexpr float frame = 1.0f / 60.0f;
constexpr float width = 450.0f;
constexpr float height = 800.0f;

// The start scene's rig: the main camera with its brain and the two virtual cameras under one parent.
class CameraMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Scene, time and input are global, so they are cleared before the test as well as after
        // it. The rig and the screen size must both be in place before Init, which looks up the
        // cameras and logs the ratio.
        Scene::Active().Clear();
        Time::Reset();
        Input::Reset();
        Screen::SetSize(static_cast<int>(width), static_cast<int>(height));
        camera = CameraRig::Build();
        brain = camera->GetComponent<CameraBrain>();
        mgr.SetBoardTap([this](glm::vec2 at) { taps.push_back(at); });
        // The callbacks read the flags when they are called, so a test can change the answer in
        // the middle of a gesture.
        mgr.SetPointerOverUI([this] { return overUI; });
        mgr.SetPointerOverObject([this] { return overObject; });
        mgr.Init();
        FrameLoop::AddStep(FramePhase::Update, this, [] { CameraMgr::Instance().Update(); });
        // The brain needs one frame to bring the main camera to the normal view.
        Frames(1);
    }
    void TearDown() override
    {
        FrameLoop::RemoveSteps(this);
        // The callbacks capture this fixture, and the manager would keep them after the fixture is
        // gone.
        mgr.SetBoardTap(nullptr);
        mgr.SetPointerOverUI(nullptr);
        mgr.SetPointerOverObject(nullptr);
        Input::Reset();
        Scene::Active().Clear();
        Time::Reset();
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(frame);
        }
    }
    // Press, move by `by` in steps, release: one frame per event.
    static void MouseDrag(glm::vec2 from, glm::vec2 by, int steps = 4)
    {
        Input::InjectMousePosition(from);
        Input::InjectMouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= steps; ++i)
        {
            // With the default four steps a 60-pixel drag moves 15 pixels per frame. The release
            // frame that follows adds no movement.
            Input::InjectMousePosition(from + by * (static_cast<float>(i) / steps));
            Frames(1);
        }
        Input::InjectMouseButton(0, false);
        Frames(1);
    }
    static void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
    {
        EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
            << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") expected (" << expected.x << ", "
            << expected.y << ", " << expected.z << ")";
    }
    VirtualCamera* Vcam1() const { return mgr.GetParts().Vcam1.Get(); }
    VirtualCamera* Vcam2() const { return mgr.GetParts().Vcam2.Get(); }

    CameraMgr& mgr = CameraMgr::Instance();
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<glm::vec2> taps;
    bool overUI = false;
    bool overObject = false;
};
} // namespace

TEST_F(CameraMgrTest, InitPosesBothViewsAndTheCameraTakesTheNormalOne)
{
    ASSERT_NE(Vcam1(), nullptr);
    ASSERT_NE(Vcam2(), nullptr);
    EXPECT_EQ(mgr.cam.Get(), camera);
    EXPECT_EQ(mgr.GetParts().BCam.Get(), brain);
    EXPECT_EQ(mgr.CurVCam(), Vcam1());
    ExpectNear(Vcam1()->transform()->position(), {-5.15f, 9.0f, -5.15f});
    ExpectNear(Vcam1()->transform()->eulerAngles(), {50.0f, 45.0f, 0.0f}, 1e-3f);
    EXPECT_EQ(Vcam1()->fieldOfView, 30.0f);
    ExpectNear(Vcam2()->transform()->position(), {-0.66f, 9.0f, -0.56f});
    // Only the view in use has its object active; the land-unlock message swaps the two.
    EXPECT_FALSE(Vcam2()->gameObject()->activeSelf());
    EXPECT_EQ(mgr.TargetPos(), Vcam1()->transform()->position());
    EXPECT_NEAR(mgr.Radio(), width / height, 1e-6f);
    // The brain cut to the normal view on the first frame.
    ExpectNear(camera->transform()->position(), Vcam1()->transform()->position());
    EXPECT_EQ(camera->fieldOfView, 30.0f);
}

TEST_F(CameraMgrTest, InitLogsTheScreenRatio)
{
    LogCapture log;
    // Init runs a second time because the fixture's own call came before the capture existed. The
    // expected text is 450 / 800.
    mgr.Init();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "radio:0.5625")) << log.Dump();
}

TEST_F(CameraMgrTest, ShortPressesTapLongerOnesPanAndTenPixelsDoNeither)
{
    struct Case
    {
        float travel;
        bool tap;
        bool pans;
    };
    // Travel is in pixels and both limits are strict: below ten is a tap, above ten is a pan, and
    // exactly ten is neither.
    for (const Case& c : {Case{9.0f, true, false}, Case{11.0f, false, true}, Case{10.0f, false, false}})
    {
        taps.clear();
        const glm::vec3 before = mgr.TargetPos();
        MouseDrag({200.0f, 400.0f}, {c.travel, 0.0f});
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << c.travel;
        EXPECT_EQ(mgr.TargetPos() != before, c.pans) << c.travel;
        if (c.tap)
        {
            // The tap reports where the pointer was released, not where it was pressed.
            EXPECT_EQ(taps[0], glm::vec2(200.0f + c.travel, 400.0f));
        }
    }
}

TEST_F(CameraMgrTest, DragPansAgainstTheFingerTurnedByTheBoardsYaw)
{
    const glm::vec3 start = mgr.TargetPos();
    MouseDrag({100.0f, 300.0f}, {60.0f, 0.0f});
    // (60, 0) turned by -45 degrees is (42.43, -42.43).
    const float k = 60.0f * std::sqrt(0.5f);
    // With k about 42.43, x changes by -42.43 / 450 * 5 = -0.471 and z by 42.43 / 800 * 5 = 0.265.
    // The full 60 pixels count, so passing the ten-pixel limit takes nothing off the pan.
    ExpectNear(mgr.TargetPos(), start + glm::vec3(-k / width * 5.0f, 0.0f, k / height * 5.0f));
    // The view eases after it: the virtual camera, then the main camera following it.
    const float gap = glm::distance(Vcam1()->transform()->position(), mgr.TargetPos());
    Frames(60);
    EXPECT_LT(glm::distance(Vcam1()->transform()->position(), mgr.TargetPos()), gap);
    ExpectNear(Vcam1()->transform()->position(), mgr.TargetPos(), 1e-3f);
    ExpectNear(camera->transform()->position(), mgr.TargetPos(), 1e-3f);
}

TEST_F(CameraMgrTest, DragsStopAtTheBoundsOfEachView)
{
    struct Case
    {
        glm::vec2 drag;
        float x;
        float z;
    };
    // Each drag is far longer than the bounds allow; turned by -45 degrees, an up or down drag moves
    // both axes alike and a sideways one moves them opposite ways.
    const Case normal[] = {{{0, -4000}, -1.0f, -1.0f},
                           {{0, 4000}, -8.0f, -8.0f},
                           {{4000, 0}, -8.0f, -1.0f},
                           {{-4000, 0}, -1.0f, -8.0f}};
    for (const Case& c : normal)
    {
        // A 4000-pixel vertical drag asks for about 31.4 units in x and 17.7 in z, while the range
        // is 7 wide. The bound is reached from wherever the previous case ended, so the cases need
        // no reset.
        MouseDrag({225.0f, 400.0f}, c.drag);
        EXPECT_NEAR(mgr.TargetPos().x, c.x, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(mgr.TargetPos().z, c.z, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(mgr.TargetPos().y, 9.0f, 1e-5f);
    }
    // No time is given for the blend: the drags below take six frames each and so run while the
    // main camera is still on its way. Panning acts on the new view's target at once, within that
    // view's own bounds.
    Send::SendMsg(SendType::OnUnlockLand, {true});
    const Case top[] = {{{0, -4000}, 3.8f, 3.67f},
                        {{0, 4000}, -3.06f, -3.5f},
                        {{4000, 0}, -3.06f, 3.67f},
                        {{-4000, 0}, 3.8f, -3.5f}};
    for (const Case& c : top)
    {
        MouseDrag({225.0f, 400.0f}, c.drag);
        EXPECT_NEAR(mgr.TargetPos().x, c.x, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(mgr.TargetPos().z, c.z, 1e-5f) << c.drag.x << "," << c.drag.y;
    }
}

TEST_F(CameraMgrTest, APressThatBeginsOnTheInterfaceNeitherPansNorTaps)
{
    const glm::vec3 before = mgr.TargetPos();
    overUI = true;
    Input::InjectMousePosition({100.0f, 100.0f});
    Input::InjectMouseButton(0, true);
    Frames(1);
    overUI = false; // leaving the button does not turn the press into a drag
    Input::InjectMousePosition({300.0f, 100.0f});
    Frames(1);
    Input::InjectMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(mgr.TargetPos(), before);
    MouseDrag({100.0f, 100.0f}, {3.0f, 0.0f});
    // A count of one also shows that the first press made no tap, since the list is not cleared in
    // between.
    EXPECT_EQ(taps.size(), 1u) << "the next press on the board taps again";
}

TEST_F(CameraMgrTest, TouchDragPansLikeTheMouse)
{
    const glm::vec3 before = mgr.TargetPos();
    Input::InjectTouchDown(0, {200.0f, 400.0f});
    Frames(1);
    Input::InjectTouchMove(0, {200.0f, 480.0f});
    Frames(1);
    Input::InjectTouchUp(0, {200.0f, 480.0f});
    Frames(1);
    EXPECT_NE(mgr.TargetPos(), before);
    // The finger travelled 80 pixels, well past the tap limit.
    EXPECT_TRUE(taps.empty());
    Input::InjectTouchDown(0, {50.0f, 50.0f});
    Frames(1);
    // No move is injected before this release, so the two pixels of travel come from the release
    // position itself.
    Input::InjectTouchUp(0, {52.0f, 50.0f});
    Frames(1);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], glm::vec2(52.0f, 50.0f));
}

TEST_F(CameraMgrTest, PinchingZoomsOutToTheLimitAndSpreadingStopsAtTheMinimum)
{
    Input::InjectTouchDown(0, {100.0f, 400.0f});
    Input::InjectTouchDown(1, {350.0f, 400.0f});
    Frames(1);
    // Spreading from 30: already at the minimum.
    float left = 100.0f;
    float right = 350.0f;
    for (int i = 0; i < 5; ++i)
    {
        // The compound assignments move the fingers and keep left and right up to date for the
        // later steps. Here the gap grows from 250 to 300 pixels.
        Input::InjectTouchMove(0, {left -= 5.0f, 400.0f});
        Input::InjectTouchMove(1, {right += 5.0f, 400.0f});
        Frames(1);
    }
    EXPECT_EQ(Vcam1()->fieldOfView, 30.0f);

    // The first frame of a pinch only records the fingers.
    Input::InjectTouchUp(0, {left, 400.0f});
    Input::InjectTouchUp(1, {right, 400.0f});
    // Both fingers are lifted so that the next touches start a new pinch with nothing recorded.
    Frames(2);
    Input::InjectTouchDown(0, {100.0f, 400.0f});
    Input::InjectTouchDown(1, {350.0f, 400.0f});
    Frames(1);
    left = 100.0f;
    right = 350.0f;
    Input::InjectTouchMove(0, {left += 3.0f, 400.0f});
    Input::InjectTouchMove(1, {right -= 3.0f, 400.0f});
    Frames(1);
    EXPECT_EQ(Vcam1()->fieldOfView, 30.0f);
    // The recorded position is the one after the move, x 103, not the 100 where the finger landed.
    EXPECT_EQ(mgr.OldPos1(), glm::vec2(left, 400.0f));

    // Then 100 degrees per second, up to 60 (the last step may pass it by less than one step).
    Input::InjectTouchMove(0, {left += 3.0f, 400.0f});
    Input::InjectTouchMove(1, {right -= 3.0f, 400.0f});
    Frames(1);
    // One frame adds 100 / 60, about 1.67 degrees, however far the fingers moved.
    EXPECT_NEAR(Vcam1()->fieldOfView, 30.0f + 100.0f * frame, 1e-4f);
    // Eighteen steps of 1.67 lead from 30 to 60, so 30 more frames would overshoot widely without
    // the limit. The fingers end at x 196 and 254 and never cross, which would turn the pinch into
    // a spread.
    for (int i = 0; i < 30; ++i)
    {
        Input::InjectTouchMove(0, {left += 3.0f, 400.0f});
        Input::InjectTouchMove(1, {right -= 3.0f, 400.0f});
        Frames(1);
    }
    EXPECT_GE(Vcam1()->fieldOfView, 60.0f - 1e-3f);
    EXPECT_LT(Vcam1()->fieldOfView, 60.0f + 100.0f * frame);
    EXPECT_EQ(mgr.TargetPos(), glm::vec3(-5.15f, 9.0f, -5.15f)) << "a pinch does not pan";
    Frames(1); // the fingers rest: nothing moved, so the recorded positions are dropped
    EXPECT_EQ(mgr.OldPos1(), glm::vec2(0.0f));
}

TEST_F(CameraMgrTest, FingersOverTheInterfaceDoNotPinch)
{
    // Pinching is held back by the pointer-over-object answer; overUI stays false here.
    overObject = true;
    Input::InjectTouchDown(0, {100.0f, 400.0f});
    Input::InjectTouchDown(1, {350.0f, 400.0f});
    Frames(1);
    for (int i = 1; i <= 5; ++i)
    {
        // Over the board this closing motion would widen the view from the second moving frame on.
        Input::InjectTouchMove(0, {100.0f + 5.0f * i, 400.0f});
        Input::InjectTouchMove(1, {350.0f - 5.0f * i, 400.0f});
        Frames(1);
    }
    EXPECT_EQ(Vcam1()->fieldOfView, 30.0f);
}

TEST_F(CameraMgrTest, WheelZoomsWithinTheLimits)
{
    struct Case
    {
        float steps;
        float fov;
    };
    // The cases build on each other at 5 degrees per wheel step: 30 is already the minimum, two
    // steps out give 40, a hundred stop at 60, and three steps in give 45.
    for (const Case& c : {Case{1.0f, 30.0f}, Case{-2.0f, 40.0f}, Case{-100.0f, 60.0f}, Case{3.0f, 45.0f}})
    {
        Input::InjectScroll(c.steps);
        Frames(1);
        EXPECT_EQ(Vcam1()->fieldOfView, c.fov) << c.steps;
    }
    overUI = true;
    // Over the board this step would have given 50.
    Input::InjectScroll(-1.0f);
    Frames(1);
    EXPECT_EQ(Vcam1()->fieldOfView, 45.0f) << "a wheel over the interface scrolls the interface";
}

TEST_F(CameraMgrTest, LandUnlockBlendsToTheTopViewAndBackToWhereTheNormalViewWas)
{
    // The normal view is first moved off its starting pose; otherwise a return to that pose could
    // not be told from a return to where the player left it.
    MouseDrag({225.0f, 400.0f}, {80.0f, 0.0f});
    Frames(60);
    const glm::vec3 normalAt = Vcam1()->transform()->position();
    ASSERT_NE(normalAt, glm::vec3(-5.15f, 9.0f, -5.15f));

    Send::SendMsg(SendType::OnUnlockLand, {true});
    EXPECT_TRUE(mgr.IsUp());
    EXPECT_EQ(mgr.CurVCam(), Vcam2());
    EXPECT_TRUE(Vcam2()->gameObject()->activeSelf());
    EXPECT_FALSE(Vcam1()->gameObject()->activeSelf());
    EXPECT_FALSE(camera->Sees(5)) << "the board's interface layer is hidden in the top view";
    EXPECT_TRUE(camera->Sees(0));
    // The target jumps to the top view at once; only the main camera takes time to get there.
    ExpectNear(mgr.TargetPos(), Vcam2()->transform()->position());

    // The brain blends over its default two seconds, easing in and out.
    Frames(60);
    EXPECT_TRUE(brain->IsBlending());
    // Sixty frames are half of the two seconds, and an ease that is symmetric in and out has a
    // weight of one half there.
    EXPECT_NEAR(brain->BlendWeight(), 0.5f, 0.05f);
    const glm::vec3 between = camera->transform()->position();
    EXPECT_GT(glm::distance(between, normalAt), 0.5f);
    EXPECT_GT(glm::distance(between, Vcam2()->transform()->position()), 0.5f);
    // This makes 121 frames since the message, one more than the blend lasts.
    Frames(61);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(camera->transform()->position(), Vcam2()->transform()->position(), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 45.0f, 1e-3f);

    Send::SendMsg(SendType::OnUnlockLand, {false});
    EXPECT_FALSE(mgr.IsUp());
    EXPECT_EQ(mgr.CurVCam(), Vcam1());
    EXPECT_TRUE(camera->Sees(5));
    // The target comes back to the place saved by the normal view before the blend back has begun.
    ExpectNear(mgr.TargetPos(), normalAt);
    Frames(125);
    ExpectNear(camera->transform()->position(), normalAt, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 30.0f, 1e-3f);
}

TEST_F(CameraMgrTest, AMalformedMessageChangesNothing)
{
    LogCapture log;
    // An integer is not accepted in place of the bool, so the handler logs the error and leaves
    // the view as it was.
    Send::SendMsg(SendType::OnUnlockLand, {1});
    EXPECT_FALSE(mgr.IsUp());
    EXPECT_EQ(mgr.CurVCam(), Vcam1());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CameraMgr.OnUnlockLand: expected [bool]"));
}

TEST_F(CameraMgrTest, WithoutTheRigTheViewStaysAndNothingBreaks)
{
    // Clearing the scene removes the rig the fixture built, and the new Init then finds no
    // cameras.
    Scene::Active().Clear();
    LogCapture log;
    mgr.Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CameraMgr: the start scene needs a main camera with a CameraBrain "
                             "under a parent holding VCam1 and VCam2; the view stays fixed"));
    // The drag, the message and the frames have no result of their own to check; they must simply
    // run through without cameras.
    MouseDrag({100.0f, 100.0f}, {200.0f, 0.0f});
    Send::SendMsg(SendType::OnUnlockLand, {true});
    Frames(2);
    EXPECT_EQ(mgr.cam.Get(), nullptr);
}

// Runs without the fixture, since the rig must come from the loaded scene and not from
// CameraRig::Build.
TEST(CameraMgrStartScene, TheStartSceneCarriesTheRig)
{
    Scene::Active().Clear();
    ASSERT_TRUE(SceneLoader::Load("scenes/Start"));
    // The capture starts after loading, so it holds only what is logged from Init on.
    LogCapture log;
    CameraMgr& mgr = CameraMgr::Instance();
    mgr.Init();
    EXPECT_FALSE(log.Contains(LogLevel::Error,
                              "CameraMgr: the start scene needs a main camera with a CameraBrain "
                              "under a parent holding VCam1 and VCam2; the view stays fixed"))
        << log.Dump();
    ASSERT_NE(mgr.cam.Get(), nullptr);
    EXPECT_NE(mgr.GetParts().BCam.Get(), nullptr);
    ASSERT_NE(mgr.GetParts().Vcam1.Get(), nullptr);
    ASSERT_NE(mgr.GetParts().Vcam2.Get(), nullptr);
    // Both virtual cameras must hang under the very parent that the manager found.
    EXPECT_EQ(mgr.GetParts().camParent.Get(), mgr.GetParts().Vcam1->transform()->parent());
    EXPECT_EQ(mgr.GetParts().camParent.Get(), mgr.GetParts().Vcam2->transform()->parent());
    Scene::Active().Clear();
}

TEST_F(CameraMgrTest, TheScreenRatioFollowsAResizedWindow)
{
    Screen::SetSize(1920, 1080);
    // The ratio is refreshed by the frame update, with no new Init: about 1.78 after the resize,
    // then back to 0.5625.
    Frames(1);
    EXPECT_NEAR(mgr.Radio(), 1920.0f / 1080.0f, 1e-5f);
    Screen::SetSize(static_cast<int>(width), static_cast<int>(height));
    Frames(1);
    EXPECT_NEAR(mgr.Radio(), width / height, 1e-5f);
}
