// The interface raycaster's event camera: the template's camera, else the one its canvas is seen through.
#include "ui/framework/ZkGraphicRaycaster.h"

#include "engine/assets/Template.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace
{
// Both cameras are made anew for each test, so a camera remembered by a raycaster in one test
// cannot carry over to the next.
class ZkGraphicRaycasterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene::Active().Clear();
        GameObject* holder = GameObject::Create("Main Camera");
        // The tag, not the object's name, is what the world-space test later takes away to tell a
        // remembered camera from a fresh lookup.
        holder->tag = "MainCamera";
        mainCamera = holder->AddComponent<Camera>();
        otherCamera = GameObject::Create("UICamera")->AddComponent<Camera>();
    }
    void TearDown() override { Scene::Active().Clear(); }

    // The two arguments are spliced into the JSON right after the component's type, so each must
    // be empty or start with a comma, as in `, "renderMode": "WorldSpace"`.
    static ZkGraphicRaycaster* Build(const std::string& canvasFields, const std::string& raycasterFields)
    {
        auto built = Template::FromText("Panel", R"({"name": "Panel", "rect": {}, "components": [
            {"type": "Canvas")" + canvasFields + R"(}, {"type": "ZkGraphicRaycaster")" +
                                                     raycasterFields + R"(}]})");
        return Object::Instantiate(built.get())->GetComponent<ZkGraphicRaycaster>();
    }

    Camera* mainCamera = nullptr;
    Camera* otherCamera = nullptr;
};
} // namespace

TEST_F(ZkGraphicRaycasterTest, TheTemplatesTargetCameraWinsWhateverTheCanvas)
{
    // The template names the camera by its object's name, and instantiation has to turn that into
    // the Camera component itself.
    ZkGraphicRaycaster* raycaster = Build("", R"(, "targetCamera": "UICamera")");
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->TargetCamera, otherCamera);
    EXPECT_EQ(raycaster->eventCamera(), otherCamera);
}

TEST_F(ZkGraphicRaycasterTest, WithoutATargetItUsesTheCameraItsCanvasIsSeenThrough)
{
    // An overlay canvas is seen through no camera, so null is the expected answer here and not a
    // failed lookup.
    EXPECT_EQ(Build(R"(, "renderMode": "ScreenSpaceOverlay")", "")->eventCamera(), nullptr);
    ZkGraphicRaycaster* world = Build(R"(, "renderMode": "WorldSpace")", "");
    EXPECT_EQ(world->eventCamera(), mainCamera);
    // Remembered on first use.
    mainCamera->gameObject()->tag = "Untagged";
    // With the tag gone a new search by tag would miss this camera, so getting the same one back
    // shows that the first answer was kept.
    EXPECT_EQ(world->eventCamera(), mainCamera);
}
