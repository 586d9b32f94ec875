/*
 * Checks which interface objects lie under a screen point and in what order, for screen and
 * world-space canvases. Most tests build a small scene and compare the names from RaycastAll(),
 * front-most first, with an expected list. Others ask the event system whether the pointer is over
 * something, or turn an object into a screen point and cast back at it. The last one keeps the
 * pointer still and runs whole frames while the scene changes, to show that remembered hits never
 * outlive a change.
 */
#include "UiTestScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/PointerHandlers.h"

#include <functional>

using namespace uitest;

namespace
{
class RaycasterTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // Turns the hits into names in the order RaycastAll() gives them, so one comparison checks
    // both what was hit and what is in front. The names are copies and stay valid after the
    // objects change.
    std::vector<std::string> NamesAt(glm::vec2 pixel)
    {
        std::vector<RaycastResult> hits;
        events->RaycastAll(pixel, hits);
        std::vector<std::string> names;
        for (const RaycastResult& hit : hits)
        {
            names.push_back(hit.gameObject->name);
        }
        return names;
    }

    // Filled by SetUp(), after the base fixture has prepared the scene.
    EventSystem* events = nullptr;
};

using Names = std::vector<std::string>;

// Counts the clicks on its object.
class ClickCount : public Component, public IPointerClickHandler
{
public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};
} // namespace

TEST_F(RaycasterTest, FrontMostFirstByCanvasOrderThenDrawOrder)
{
    Canvas* top = ScreenCanvas("Top", 10);
    Canvas* bottom = ScreenCanvas("Bottom", 0);
    ImageNode("TopImage", top->transform());
    Image* back = ImageNode("Back", bottom->transform(), {0, 0}, {300, 300});
    ImageNode("Child", back->transform());
    ImageNode("Sibling", bottom->transform(), {20, 0});
    // The later of two canvases of one sorting order is in front.
    Canvas* sameOrder = ScreenCanvas("SameOrder", 0);
    ImageNode("SameOrderImage", sameOrder->transform());

    // Canvases come first by sorting order, then the later of two equal ones. Inside a canvas the
    // drawing goes parent, children, next sibling, so Bottom draws Back, Child, Sibling, and the
    // hits list them in reverse.
    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"TopImage", "SameOrderImage", "Sibling", "Child", "Back"}));
    // Away from the small images only the big one is there.
    EXPECT_EQ(NamesAt(PixelOf({-120, 120})), (Names{"Back"}));
    // Back reaches only 150 units from the centre, so this point is outside everything.
    EXPECT_TRUE(NamesAt(PixelOf({300, 300})).empty());
}

TEST_F(RaycasterTest, RaycastTargetsGroupsAndLayersFilterHits)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    ImageNode("Base", canvas->transform(), {0, 0}, {400, 400});
    Image* decoration = ImageNode("Decoration", canvas->transform());
    decoration->raycastTarget = false;
    // A transparent catcher is not drawn but still takes the pointer.
    Image* catcher = ImageNode("Catcher", canvas->transform(), {0, 0}, {20, 20});
    catcher->SetColor(Color::Clear());
    GameObject* panel = Node("Panel", canvas->transform(), {0, 0}, {200, 200});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    ImageNode("InPanel", panel->transform());
    Image* otherLayer = ImageNode("OtherLayer", canvas->transform());
    // Moves this one image off layer 5, where the others are, so the mask further down can tell
    // them apart.
    otherLayer->gameObject()->layer = 0;

    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"OtherLayer", "InPanel", "Catcher", "Base"}));
    // Four vertices for each of the four images drawn. Decoration is drawn but never hit, and
    // Catcher is hit but never drawn, so the two lists differ on purpose.
    EXPECT_EQ(canvas->Batches()[0].vertices.size(), 4u * 4u); // Base, Decoration, InPanel, OtherLayer
    catcher->gameObject()->SetActive(false);

    group->blocksRaycasts = false; // the whole panel lets the pointer through
    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"OtherLayer", "Base"}));
    group->blocksRaycasts = true;
    group->alpha = 0.0f; // invisible but still in the way
    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"OtherLayer", "InPanel", "Base"}));

    // Keeps only layer 5, which drops OtherLayer. The mask stays set, so OtherLayer is also
    // missing from the checks that follow.
    canvas->GetComponent<GraphicRaycaster>()->layerMask = 1u << 5;
    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"InPanel", "Base"}));

    panel->SetActive(false);
    EXPECT_EQ(NamesAt(PixelOf({0, 0})), (Names{"Base"}));
    // A canvas without a raycaster is never hit.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(NamesAt(PixelOf({0, 0})).empty());
}

TEST_F(RaycasterTest, PointerOverQueriesUseTheCurrentPointerAndLayers)
{
    Canvas* canvas = ScreenCanvas("Canvas");
    Image* button = ImageNode("Button", canvas->transform(), {0, -200}, {200, 100});
    button->gameObject()->layer = 0;
    Input::InjectMousePosition(PixelOf({0, -200}));
    // Injected input only becomes the current pointer when a frame begins, so this must come
    // before the queries.
    Input::BeginFrame();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    EXPECT_FALSE(events->IsPointerOverGameObject(1u << 5));
    button->gameObject()->layer = 5;
    // No new frame has begun since the layer changed, so the query has to look at the object's
    // present layer.
    EXPECT_TRUE(events->IsPointerOverGameObject(1u << 5));
    // A finger on the screen wins over the mouse.
    Input::InjectTouchDown(0, PixelOf({300, 300}));
    Input::BeginFrame();
    // The mouse still rests on the button, but the touch at (300, 300) is off it, so a true here
    // would mean that the mouse was used.
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::current(), events);
}

TEST_F(RaycasterTest, WorldSpaceCanvasesAreHitThroughTheMainCamera)
{
    GameObject* cameraObject = GameObject::Create("Main Camera");
    // The tag marks this as the main camera, through which world-space canvases are hit.
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    Camera* camera = cameraObject->AddComponent<Camera>();

    // The static_cast below checks nothing at run time, so this object must be created with a
    // RectTransform.
    GameObject* barObject = GameObject::Create("Bar", nullptr, true);
    barObject->layer = 5;
    Canvas* bar = barObject->AddComponent<Canvas>();
    bar->renderMode = Canvas::RenderMode::WorldSpace;
    barObject->AddComponent<GraphicRaycaster>();
    barObject->transform()->SetPosition({1.0f, 0.5f, 0.0f});
    // At this scale the 200 x 50 rect measures 2 x 0.5 world units.
    barObject->transform()->SetLocalScale(glm::vec3(0.01f));
    static_cast<RectTransform*>(barObject->transform())->SetSizeDelta({200.0f, 50.0f});
    ImageNode("Unlock", barObject->transform(), {0, 0}, {200, 50});

    const glm::vec3 onScreen = camera->WorldToScreenPoint({1.0f, 0.5f, 0.0f});
    const glm::vec2 pixel{onScreen.x, onScreen.y};
    EXPECT_EQ(NamesAt(pixel), (Names{"Unlock"}));
    EXPECT_TRUE(NamesAt(pixel + glm::vec2(0.0f, 60.0f)).empty());
    // The image is centred on its canvas, so its screen point must match the projected position of
    // the canvas. With no point, value_or gives (-1, -1), which fails the comparisons instead of
    // reading an empty optional.
    const glm::vec2 located = InterfaceSpace::ScreenPointOf(barObject->transform()->GetChild(0)->gameObject())
                                  .value_or(glm::vec2(-1.0f));
    EXPECT_NEAR(located.x, pixel.x, 1e-2f);
    EXPECT_NEAR(located.y, pixel.y, 1e-2f);

    // A screen canvas over it is in front, even though the world canvas is nearer the camera's eye.
    Canvas* screen = ScreenCanvas("Screen", -5);
    ImageNode("Panel", screen->transform(), {0, 0}, {750, 2000});
    EXPECT_EQ(NamesAt(pixel), (Names{"Panel", "Unlock"}));
    screen->gameObject()->SetActive(false);

    // When the camera hides the canvas's layer (the top view), it cannot be tapped.
    camera->cullingMask &= ~(1u << 5);
    EXPECT_TRUE(NamesAt(pixel).empty());
    // Shows every layer again, so that the next check can fail to hit only because of the
    // direction the canvas faces.
    camera->cullingMask = 0xFFFFFFFFu;
    // Seen from behind, it is skipped too.
    barObject->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_TRUE(NamesAt(pixel).empty());
}

// A round trip: the point found for an object must hit that object when cast back. Both objects
// are placed from a screen corner with an off-centre pivot, so a point taken as if everything were
// centred would miss them.
TEST_F(RaycasterTest, ScreenPointOfAnObjectHitsThatObject)
{
    Screen::SetSize(1080, 2340);
    Canvas* canvas = ScreenCanvas("Canvas");
    GameObject* corner = Node("Corner", canvas->transform(), {-20, -40}, {120, 80}, {1, 1}, {1, 1}, {1, 1});
    corner->AddComponent<Image>();
    GameObject* low = Node("Low", canvas->transform(), {60, 100}, {90, 90}, {0, 0}, {0, 0}, {0, 0});
    low->AddComponent<Image>();
    for (GameObject* object : {corner, low})
    {
        const std::optional<glm::vec2> pixel = InterfaceSpace::ScreenPointOf(object);
        // Stops before the optional is dereferenced below.
        ASSERT_TRUE(pixel.has_value());
        EXPECT_EQ(NamesAt(*pixel), (Names{object->name}));
    }
    // Off the screen: no point.
    GameObject* away = Node("Away", canvas->transform(), {2000, 0});
    // Returns no value rather than a point clamped to the edge, so callers have to check before
    // they use it.
    EXPECT_FALSE(InterfaceSpace::ScreenPointOf(away).has_value());
}

// The pointer stands still while what lies under it changes in every way a hit can: each change must
// move the hover in the very next frame (the raycasters remember a still pointer's hits).
TEST_F(RaycasterTest, AStillPointerFollowsEveryChangeUnderIt)
{
    Canvas* back = ScreenCanvas("Back");
    Image* base = ImageNode("Base", back->transform(), {0, 0}, {400, 400});
    Image* ghost = ImageNode("Ghost", back->transform());
    ghost->raycastTarget = false;
    GameObject* panel = Node("Panel", back->transform(), {0, 0}, {200, 200});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    ImageNode("InPanel", panel->transform());
    Image* away = ImageNode("Away", back->transform(), {300, 0});
    Image* hidden = ImageNode("Hidden", back->transform());
    auto* clicks = hidden->gameObject()->AddComponent<ClickCount>();
    hidden->gameObject()->SetActive(false);
    GraphicRaycaster* raycaster = back->GetComponent<GraphicRaycaster>();
    // Set by one of the steps below, so it has to outlive the list of lambdas that refer to it.
    Canvas* front = nullptr;

    const glm::vec2 pointer = PixelOf({0, 0});
    Input::InjectMousePosition(pointer);
    const auto frame = [] { FrameLoop::RunFrame(1.0f / 60.0f); };
    // Gives "-" when nothing is hovered, so a lost hover shows up as a readable mismatch and not
    // as a null access.
    const auto hovered = [&]
    { return events->hoveredObject() ? events->hoveredObject()->name : std::string("-"); };
    frame();
    ASSERT_EQ(hovered(), "Base");
    // The second frame with nothing changed lets the still pointer's hits be remembered before the
    // steps begin.
    frame();
    ASSERT_EQ(hovered(), "Base");

    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const char* hover;
    };
    // The order matters, as each change stays in force for the steps after it. When Away moves
    // off, for example, the hover falls to Ghost because Base is disabled, the group lets the
    // pointer through and Hidden is on the masked layer 3. Several steps expect the same name as
    // before: there the change must not disturb the hover.
    const std::vector<Step> steps = {
        {"a graphic becomes a raycast target", [&] { ghost->raycastTarget = true; }, "Ghost"},
        {"a group starts blocking", [&] { group->blocksRaycasts = true; }, "InPanel"},
        {"a graphic moves under the pointer",
         [&] {
             RectOf(away->gameObject())->SetAnchoredPosition({0, 0});
         },
         "Away"},
        {"an object is shown", [&] { hidden->gameObject()->SetActive(true); }, "Hidden"},
        {"the raycaster's mask changes", [&] { raycaster->layerMask = ~(1u << 3); }, "Hidden"},
        {"a graphic leaves the mask's layers", [&] { hidden->gameObject()->layer = 3; }, "Away"},
        {"a graphic comes to the front", [&] { base->transform()->SetAsLastSibling(); }, "Base"},
        {"a graphic is disabled", [&] { base->SetEnabled(false); }, "Away"},
        {"a group stops blocking", [&] { group->blocksRaycasts = false; }, "Away"},
        {"a graphic grows under the pointer",
         [&] {
             RectOf(away->gameObject())->SetSizeDelta({10, 10});
         },
         "Away"},
        {"a graphic moves away",
         [&] {
             RectOf(away->gameObject())->SetAnchoredPosition({300, 0});
         },
         "Ghost"},
        {"a canvas appears in front",
         [&]
         {
             front = ScreenCanvas("Front");
             ImageNode("FrontImage", front->transform());
         },
         "FrontImage"},
        {"the canvas behind is sorted in front", [&] { back->sortingOrder = 1; }, "Ghost"},
        {"a graphic is destroyed", [&] { Object::Destroy(ghost->gameObject()); }, "FrontImage"},
    };
    for (const Step& step : steps)
    {
        step.apply();
        frame();
        EXPECT_EQ(hovered(), step.hover) << step.change;
        // The same as a fresh answer for that point.
        std::vector<std::string> fresh = NamesAt(pointer);
        EXPECT_EQ(fresh.empty() ? std::string("-") : fresh.front(), step.hover) << step.change;
        // Nothing changes before this frame, so an answer remembered from the last one must still
        // be right.
        frame();
        EXPECT_EQ(hovered(), step.hover) << step.change << ", a frame later";
    }

    // A button shown under the still pointer takes the click.
    back->sortingOrder = 5;
    // Layer 5 is outside the masked-out layer 3, so Hidden can be hit again, and the new sorting
    // order puts its canvas ahead of Front.
    hidden->gameObject()->layer = 5;
    frame();
    ASSERT_EQ(hovered(), "Hidden");
    // Press and release each get a frame of their own, so the event system sees both changes. The
    // pointer never moves, so the click must go to the object that appeared beneath it.
    Input::InjectMouseButton(0, true);
    frame();
    Input::InjectMouseButton(0, false);
    frame();
    EXPECT_EQ(clicks->clicks, 1);
}
