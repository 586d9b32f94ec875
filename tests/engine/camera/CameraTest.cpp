/*
 * These tests check a camera's conversions between world points, screen points and rays in both
 * perspective and orthographic mode, the lookup of the main camera, and the widening of the view
 * on narrow screens. The fixture empties the shared scene and fixes the screen at 450 by 800
 * before each test, and the expected pixel values rest on that size. A test builds a camera
 * through the helper, sets its fields, then compares the conversions with values worked out by
 * hand or with the point it began from.
 */
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        Time::Reset();
        // 450 by 800 is an aspect of 0.5625, with its centre at (225, 400). The tests below use
        // these numbers as literals.
        Screen::SetSize(450, 800);
    }
    void TearDown() override { Scene::Active().Clear(); }

    // The camera belongs to its game object and goes when the scene is cleared, so callers must
    // not keep or delete the pointer. The tag is what lets Camera::main() find it.
    static Camera* MakeCamera(const glm::vec3& at, const glm::vec3& euler)
    {
        GameObject* object = GameObject::Create("Main Camera");
        object->tag = "MainCamera";
        object->transform()->SetPosition(at);
        object->transform()->SetEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
};

// All of these lie in front of the slanted camera in the round-trip test. The origin, for example,
// is about 11.6 units deep along its view axis.
const std::vector<glm::vec3> samplePoints{
    {0.0f, 0.0f, 0.0f}, {1.5f, 0.2f, -2.0f}, {-3.0f, 1.0f, 2.5f}, {4.0f, -0.5f, 4.0f}};
} // namespace

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip)
{
    // The board's slanted view: above and behind, looking down at 50 degrees, turned 45 degrees.
    Camera* camera = MakeCamera({-5.15f, 9.0f, -5.15f}, {50.0f, 45.0f, 0.0f});
    camera->fieldOfView = 30.0f;
    for (const glm::vec3& world : samplePoints)
    {
        // The z of the screen point is the depth, and it has to be handed back with x and y:
        // without it the pixel stands for a whole ray, not one point.
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_GT(screen.z, 0.0f);
        const glm::vec3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_LT(glm::distance(back, world), 1e-3f) << back.x << ", " << back.y << ", " << back.z;
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        const glm::vec3 toPoint = world - ray.origin;
        // With a unit direction this dot product is the distance along the ray to the spot nearest
        // the world point, so the next check measures how far the ray misses it sideways.
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_LT(glm::distance(ray.GetPoint(along), world), 1e-3f);
        EXPECT_GT(along, 0.0f);
    }
}

TEST_F(CameraTest, CentreOfTheScreenLooksAlongForwardAndDepthIsAlongTheViewAxis)
{
    Camera* camera = MakeCamera({0.0f, 2.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    const Ray centre = camera->ScreenPointToRay({225.0f, 400.0f});
    EXPECT_NEAR(glm::dot(centre.direction, glm::vec3(0.0f, 0.0f, 1.0f)), 1.0f, 1e-5f);
    const glm::vec3 screen = camera->WorldToScreenPoint({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(screen.x, 225.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 400.0f, 1e-2f);
    // Depth is counted from the camera: from z -10 to z 0 is 10.
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    // Above the centre on screen means above in the world (+y up, origin at the bottom left).
    EXPECT_GT(camera->WorldToScreenPoint({0.0f, 3.0f, 0.0f}).y, 400.0f);
    EXPECT_GT(camera->WorldToScreenPoint({1.0f, 2.0f, 0.0f}).x, 225.0f);
}

TEST_F(CameraTest, InterfaceCameraMapsThePlaneAsAgreed)
{
    // Orthographic at the origin along +z: the 750-unit interface is 7.5 world units wide at z 100.
    Camera* camera = MakeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    camera->orthographic = true;
    // The height that keeps the interface 750 units wide on this screen: 750 / 450 * 800 is about
    // 1333.3. Starting with a float keeps the division from being cut to a whole number.
    const float interfaceHeight = 750.0f / Screen::width() * Screen::height();
    // Half of the height, at 100 units to one world unit: about 6.67. The half width is then 6.67
    // * 450 / 800 = 3.75, the right edge probed next.
    camera->orthographicSize = interfaceHeight / 200.0f;
    const glm::vec3 right = camera->WorldToScreenPoint({3.75f, 0.0f, 100.0f});
    EXPECT_NEAR(right.x, 450.0f, 1e-2f);
    EXPECT_NEAR(right.y, 400.0f, 1e-2f);
    const glm::vec3 top = camera->WorldToScreenPoint({0.0f, interfaceHeight / 200.0f, 100.0f});
    EXPECT_NEAR(top.y, 800.0f, 1e-2f);
    const glm::vec3 back = camera->ScreenToWorldPoint({450.0f, 400.0f, 100.0f});
    EXPECT_LT(glm::distance(back, glm::vec3(3.75f, 0.0f, 100.0f)), 1e-3f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera)
{
    // Made first and left untagged, so a lookup that simply took the first camera would fail.
    GameObject* other = GameObject::Create("Interface Camera");
    other->AddComponent<Camera>();
    Camera* main = MakeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Camera::main(), main);
    // The untagged camera is still enabled here, so the null answer shows that it is not used as a
    // fallback.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, NarrowerScreensThanTheMinimumAspectWidenTheVerticalViewToKeepTheWidth)
{
    // A point at the right edge of a 9:16 screen's view stays at the right edge on taller screens;
    // screens at or wider than 9:16 keep the vertical view.
    struct Case
    {
        int width;
        int height;
        // True where width / height is below the minimum aspect, so that the vertical view has to
        // grow.
        bool widens;
    };
    Camera* camera = MakeCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
    camera->fieldOfView = 30.0f;
    camera->minimumAspect = 0.5625f;
    // Half the visible width 10 units ahead, at the plane z = 0: 10 * tan(15 degrees) * 0.5625,
    // about 1.507.
    const float halfWidthAt10 = 10.0f * std::tan(glm::radians(15.0f)) * 0.5625f;
    // The aspects are 0.5625, about 0.43, 0.36 and about 1.78. The first sits exactly on the
    // minimum and must not widen.
    for (const Case c :
         {Case{450, 800, false}, Case{450, 1050, true}, Case{360, 1000, true}, Case{1920, 1080, false}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        if (c.widens)
        {
            EXPECT_GT(camera->EffectiveFieldOfView(), 30.0f);
            EXPECT_NEAR(camera->WorldToScreenPoint({halfWidthAt10, 0.0f, 0.0f}).x, c.width, 0.05f);
        }
        else
        {
            EXPECT_FLOAT_EQ(camera->EffectiveFieldOfView(), 30.0f);
        }
    }
    // A minimum of zero turns the widening off: 450 by 1050, which widened above, now keeps its 30
    // degrees.
    camera->minimumAspect = 0.0f;
    Screen::SetSize(450, 1050);
    EXPECT_FLOAT_EQ(camera->EffectiveFieldOfView(), 30.0f);
    Screen::SetSize(450, 800);
}
