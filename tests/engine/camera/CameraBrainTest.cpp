/*
 * Drives a camera brain through whole game frames and checks which virtual camera it picks and how
 * it moves the real camera there. The fixture builds a rig with the main camera and two virtual
 * ones, of which only the first is active. Tests switch by active flag or priority, run frames and
 * compare poses. The frame that notices a switch starts the blend without advancing it, so the
 * two-second blend ends 120 frames of running game time later, and the frame counts in the tests
 * rest on that.
 */
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace
{
constexpr float frame = 1.0f / 60.0f;

// The board's rig: a parent holding the main camera and two virtual cameras.
class CameraBrainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        rig = GameObject::Create("CameraRig")->transform();
        GameObject* main = GameObject::Create("Main Camera", rig);
        main->tag = "MainCamera";
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        one = MakeVirtual("VCam1", {-5.15f, 9.0f, -5.15f}, {50.0f, 45.0f, 0.0f}, 30.0f);
        two = MakeVirtual("VCam2", {-0.66f, 9.0f, -0.56f}, {90.0f, 45.0f, 0.0f}, 40.0f);
        // Leaves one live camera, so the first frame has a single choice.
        two->gameObject()->SetActive(false);
    }
    void TearDown() override
    {
        Scene::Active().Clear();
        Time::Reset();
    }

    VirtualCamera* MakeVirtual(const char* name, const glm::vec3& at, const glm::vec3& euler, float fov)
    {
        GameObject* object = GameObject::Create(name, rig);
        object->transform()->SetPosition(at);
        object->transform()->SetEulerAngles(euler);
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->fieldOfView = fov;
        return vcam;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            FrameLoop::RunFrame(frame);
        }
    }
    // How far the camera has come along the straight line between two virtual cameras, by
    // projecting its position onto that line: 0 at `from`, 0.5 halfway, 1 at `to`. The two must
    // stand apart, since their squared distance is the divisor.
    float Along(const VirtualCamera* from, const VirtualCamera* to) const
    {
        const glm::vec3 a = from->transform()->position();
        const glm::vec3 b = to->transform()->position();
        return glm::dot(camera->transform()->position() - a, b - a) / glm::dot(b - a, b - a);
    }
    void ExpectOn(const VirtualCamera* vcam) const
    {
        EXPECT_LT(glm::distance(camera->transform()->position(), vcam->transform()->position()), 1e-4f);
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped; 1 means equal.
        EXPECT_NEAR(std::abs(glm::dot(camera->transform()->rotation(), vcam->transform()->rotation())), 1.0f,
                    1e-5f);
        EXPECT_NEAR(camera->fieldOfView, vcam->fieldOfView, 1e-4f);
    }

    Transform* rig = nullptr;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* one = nullptr;
    VirtualCamera* two = nullptr;
};
} // namespace

TEST_F(CameraBrainTest, CutsToTheFirstLiveCamera)
{
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), one);
    EXPECT_FALSE(brain->IsBlending());
    ExpectOn(one);
}

TEST_F(CameraBrainTest, SwitchingActiveFlagsBlendsForTwoSecondsEasingInAndOut)
{
    Frames(1);
    one->gameObject()->SetActive(false);
    two->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), two);
    EXPECT_TRUE(brain->IsBlending());
    Frames(15); // a quarter of a second: eased, so well short of a quarter of the way
    const float early = Along(one, two);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.2f);
    Frames(45); // one second in
    EXPECT_NEAR(Along(one, two), 0.5f, 0.02f);
    // Halfway between 30 and 40 degrees is 35, so the lens must blend along with the position.
    EXPECT_GT(camera->fieldOfView, 33.0f);
    EXPECT_LT(camera->fieldOfView, 37.0f);
    // Brings the blend to 15 + 45 + 59 = 119 frames, one short of its end.
    Frames(59);
    EXPECT_TRUE(brain->IsBlending());
    Frames(1); // two seconds in
    EXPECT_FALSE(brain->IsBlending());
    ExpectOn(two);
}

TEST_F(CameraBrainTest, RaisingAPriorityAlsoSwitches)
{
    two->gameObject()->SetActive(true); // switched on last: wins the tie at equal priority
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), two);
    one->priority = 20;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), one);
    EXPECT_TRUE(brain->IsBlending());
    Frames(120);
    ExpectOn(one);
}

TEST_F(CameraBrainTest, FollowsAMovingCameraAndEndsOnItsLatestPose)
{
    Frames(1);
    one->transform()->SetPosition({-4.0f, 9.0f, -4.0f});
    // Moving the live camera is no switch, so the real one must be on it after a single frame,
    // with no blend.
    Frames(1);
    ExpectOn(one);
    one->gameObject()->SetActive(false);
    two->gameObject()->SetActive(true);
    // The first of these makes the switch, so 59 advance the blend. The target then moves, and the
    // 61 frames after that complete the 120.
    Frames(60);
    two->transform()->SetPosition({1.0f, 9.0f, 1.0f});
    two->fieldOfView = 50.0f;
    Frames(61); // the switch frame itself does not advance the blend
    ExpectOn(two);
}

TEST_F(CameraBrainTest, SwitchingBackMidBlendStartsFromWhereTheCameraIs)
{
    Frames(1);
    one->gameObject()->SetActive(false);
    two->gameObject()->SetActive(true);
    Frames(60);
    const glm::vec3 midway = camera->transform()->position();
    two->gameObject()->SetActive(false);
    one->gameObject()->SetActive(true);
    // The new blend has not advanced yet, so its starting pose shows unchanged. Starting from the
    // second camera's own pose instead would make the picture jump.
    Frames(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_LT(glm::distance(camera->transform()->position(), midway), 1e-4f); // no jump
    // Turning back takes the full two seconds again, however little of the first blend was done.
    Frames(120);
    ExpectOn(one);
}

TEST_F(CameraBrainTest, BlendWaitsWhileGameTimeStands)
{
    Frames(1);
    one->gameObject()->SetActive(false);
    two->gameObject()->SetActive(true);
    Frames(30);
    const glm::vec3 held = camera->transform()->position();
    Time::SetTimeScale(0.0f);
    // Far more than the 120 frames a blend takes, so one that counted real time would be over by
    // now.
    Frames(200);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_LT(glm::distance(camera->transform()->position(), held), 1e-5f);
    Time::SetTimeScale(1.0f);
    Frames(90); // 29 + 90 frames of game time since the switch: one frame short of two seconds
    EXPECT_TRUE(brain->IsBlending());
    Frames(1);
    ExpectOn(two);
}

TEST_F(CameraBrainTest, NoLiveCameraLeavesTheCameraWhereItIs)
{
    Frames(1);
    one->gameObject()->SetActive(false);
    // With no camera to follow, the brain reports none and the real camera keeps the last pose it
    // was given.
    Frames(3);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_LT(glm::distance(camera->transform()->position(), one->transform()->position()), 1e-4f);
}
