/*
 * Drives buttons, pointer handlers and click listener lists through injected mouse and touch
 * input, running a whole frame after each injection. The fixture builds a screen canvas with one
 * button at its centre and a counter listening for clicks. Tests then compare the counter, the
 * button's state, the image's tint or a shared log of events. The listener-list tests need no
 * scene and invoke the event directly, and one test has a script driver tap the button by its
 * hierarchy path.
 */
#include "UiTestScene.h"

#include "engine/core/FrameLoop.h"
#include "engine/platform/ScriptDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InterfaceSpace.h"
#include "engine/ui/PointerEventData.h"

using namespace uitest;

namespace
{
// The two methods add different amounts, so a single total tells which of them ran and how often.
struct Counter
{
    int clicks = 0;
    void OnClick() { ++clicks; }
    void OnOther() { clicks += 100; }
};

// Records the pointer events of its object as "<object>:<event>".
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler
{
public:
    // Must be set before the first event, since the handlers dereference it unchecked. Probes on
    // several objects write to one vector, which is what records the order between objects.
    std::vector<std::string>* log = nullptr;
    void OnPointerEnter(const PointerEventData&) override { log->push_back(name() + ":enter"); }
    void OnPointerExit(const PointerEventData&) override { log->push_back(name() + ":exit"); }
    void OnPointerDown(const PointerEventData&) override { log->push_back(name() + ":down"); }
    void OnPointerUp(const PointerEventData&) override { log->push_back(name() + ":up"); }
    void OnPointerClick(const PointerEventData&) override { log->push_back(name() + ":click"); }
};

// Members are public because the case lambdas reach them through a ButtonTest reference, which
// protected access from a derived test class would not allow.
class ButtonTest : public UiTest
{
public:
    void SetUp() override
    {
        UiTest::SetUp();
        // Needed because a test may call TearDown and SetUp again on the same fixture object,
        // where the member initialisers do not run a second time.
        counter = Counter{};
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = ScreenCanvas("Canvas");
        image = ImageNode("btnMap", canvas->transform(), {0, 0}, {200, 100});
        button = image->gameObject()->AddComponent<Button>();
        // Without a fade the tint arrives at once, so tests can compare colours exactly straight
        // after a state change.
        button->colors.fadeDuration = 0.0f;
        button->onClick.AddListener(&counter, &Counter::OnClick);
        // Nodes are placed in interface units but input is injected in screen pixels, hence the
        // conversion.
        centre = PixelOf({0, 0});
    }

    // The fixed step makes fades countable in frames: 0.1 s is six of them.
    static void Frame() { FrameLoop::RunFrame(1.0f / 60.0f); }
    static void MouseTo(glm::vec2 p)
    {
        Input::InjectMousePosition(p);
        Frame();
    }
    // Move and press reach the same frame, so the pointer need not have been over p before.
    static void Press(glm::vec2 p)
    {
        Input::InjectMousePosition(p);
        Input::InjectMouseButton(0, true);
        Frame();
    }
    static void Release(glm::vec2 p)
    {
        Input::InjectMousePosition(p);
        Input::InjectMouseButton(0, false);
        Frame();
    }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    Counter counter;
    glm::vec2 centre{0.0f};
};
} // namespace

TEST_F(ButtonTest, PressAndReleaseOnTheButtonClicksOnce)
{
    Press(centre);
    EXPECT_EQ(counter.clicks, 0);
    Release(centre);
    EXPECT_EQ(counter.clicks, 1);
    Frame();
    EXPECT_EQ(counter.clicks, 1);

    // A finger does the same.
    Input::InjectTouchDown(3, centre + glm::vec2(5.0f, 0.0f));
    // Finger 3 lands five pixels from the mouse, which still rests on the centre. After the lift
    // the expected state is nevertheless Normal, not Highlighted.
    Frame();
    EXPECT_EQ(button->currentState(), Button::State::Pressed);
    Input::InjectTouchUp(3, centre + glm::vec2(5.0f, 0.0f));
    Frame();
    EXPECT_EQ(counter.clicks, 2);
    // A lifted finger hovers nothing.
    EXPECT_EQ(button->currentState(), Button::State::Normal);
}

// Each case rebuilds the scene, applies its change, presses at the centre and releases at the
// centre plus its offset. The wobble at the end is the counter-check: the same steps do click when
// nothing forbids it.
TEST_F(ButtonTest, NoClickWhenItCannotOrShouldNot)
{
    struct Case
    {
        const char* what;
        std::function<void(ButtonTest&)> before;
        glm::vec2 releaseOffset;
    };
    // The cover is created after the button under the same parent, so it is drawn on top and takes
    // the pointer.
    const Case cases[] = {
        {"not interactable", [](ButtonTest& t) { t.button->SetInteractable(false); }, {0, 0}},
        {"group not interactable",
         [](ButtonTest& t) { t.canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         {0, 0}},
        {"component disabled", [](ButtonTest& t) { t.button->SetEnabled(false); }, {0, 0}},
        {"released elsewhere", [](ButtonTest&) {}, {0, 300}},
        {"dragged past the threshold and back", [](ButtonTest&) {}, {0, 0}},
        {"covered by a later sibling",
         [](ButtonTest& t) { ImageNode("Cover", t.canvas->transform()); },
         {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test; repeating the pair by hand gives each case a new
        // button and a counter at zero.
        TearDown();
        SetUp();
        c.before(*this);
        Press(centre);
        // At 450 pixels for 750 units the button is 120 pixels wide, so 40 pixels from its centre
        // is still on it. Only the distance travelled can cancel this click.
        if (std::string(c.what).starts_with("dragged"))
        {
            MouseTo(centre + glm::vec2(40.0f, 0.0f));
        }
        Release(centre + c.releaseOffset);
        EXPECT_EQ(counter.clicks, 0);
    }
    // A small wobble is still a click.
    TearDown();
    SetUp();
    Press(centre);
    // The offset (4, 3) is five pixels long, short of the drag threshold that 40 pixels exceeds.
    MouseTo(centre + glm::vec2(4.0f, 3.0f));
    Release(centre + glm::vec2(4.0f, 3.0f));
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonTest, TintFollowsTheState)
{
    const ColorBlock& c = button->colors;
    Frame();
    EXPECT_EQ(image->tintColor(), c.normalColor);
    MouseTo(centre);
    EXPECT_EQ(button->currentState(), Button::State::Highlighted);
    EXPECT_EQ(image->tintColor(), c.highlightedColor);
    Press(centre);
    EXPECT_EQ(button->currentState(), Button::State::Pressed);
    EXPECT_EQ(image->tintColor(), c.pressedColor);
    Release(centre);
    EXPECT_EQ(image->tintColor(), c.highlightedColor);
    MouseTo(centre + glm::vec2(0, 300));
    EXPECT_EQ(image->tintColor(), c.normalColor);
    // No frame runs before the next check: the call itself has to update the tint.
    button->SetInteractable(false);
    EXPECT_EQ(image->tintColor(), c.disabledColor);
    // The tint reaches the drawn vertices, the image's own colour untouched.
    EXPECT_EQ(canvas->Batches()[0].vertices[0].color, c.disabledColor);
    EXPECT_EQ(image->color(), Color::White());

    // A canvas group turning interactivity off shows as disabled from the next frame.
    button->SetInteractable(true);
    CanvasGroup* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    // The group's flag is assigned directly, with no call that could tell the button, hence a
    // frame before the check.
    Frame();
    EXPECT_EQ(image->tintColor(), c.disabledColor);
}

TEST_F(ButtonTest, TintFadesOverItsDurationInUnscaledTime)
{
    button->colors.fadeDuration = 0.1f;
    // Scaled time now stands still, so a fade that followed it would stay at its start value.
    Time::SetTimeScale(0.0f);
    button->SetInteractable(false);
    Frame();
    Frame();
    Frame();
    // Three frames are 0.05 s, half of the fade, so alpha must lie strictly between both ends. The
    // ten frames after that run well past 0.1 s.
    const Color mid = image->tintColor();
    EXPECT_LT(mid.a, 1.0f);
    EXPECT_GT(mid.a, button->colors.disabledColor.a);
    for (int i = 0; i < 10; ++i)
    {
        Frame();
    }
    EXPECT_EQ(image->tintColor(), button->colors.disabledColor);
    // The time scale is global and would carry over into later tests.
    Time::SetTimeScale(1.0f);
}

TEST_F(ButtonTest, PointerEventsReachHandlersInOrder)
{
    std::vector<std::string> log;
    GameObject* parent = Node("Parent", canvas->transform(), {0, 200}, {400, 200});
    parent->AddComponent<Image>();
    parent->AddComponent<Probe>()->log = &log;
    GameObject* left = Node("Left", parent->transform(), {-100, 0}, {100, 100});
    left->AddComponent<Image>();
    left->AddComponent<Probe>()->log = &log;
    GameObject* right = Node("Right", parent->transform(), {100, 0}, {100, 100});
    right->AddComponent<Image>();
    right->AddComponent<Probe>()->log = &log;

    // Enter events run from the object under the pointer outwards, so Left comes before Parent.
    // Exits below follow the same order.
    MouseTo(PixelOf({-100, 200}));
    EXPECT_EQ(log, (std::vector<std::string>{"Left:enter", "Parent:enter"}));
    log.clear();
    MouseTo(PixelOf({100, 200})); // across to the sibling: the parent stays entered
    EXPECT_EQ(log, (std::vector<std::string>{"Left:exit", "Right:enter"}));
    log.clear();
    Press(PixelOf({100, 200}));
    Release(PixelOf({100, 200}));
    EXPECT_EQ(log, (std::vector<std::string>{"Right:down", "Right:up", "Right:click"}));
    log.clear();
    MouseTo(PixelOf({0, -300}));
    EXPECT_EQ(log, (std::vector<std::string>{"Right:exit", "Parent:exit"}));
    log.clear();
    // Pressing on the parent's own area and releasing on a child is no click.
    Press(PixelOf({0, 250}));
    // The press at (0, 250) fell in the gap between Left, ending at x = -50, and Right, starting
    // at x = 50. The up event goes to the object that was pressed, although Left is now under the
    // pointer.
    Release(PixelOf({-100, 200}));
    EXPECT_EQ(log, (std::vector<std::string>{"Parent:enter", "Parent:down", "Left:enter", "Parent:up"}));
}

TEST_F(ButtonTest, AHandlerThatHidesItsWindowIsSafe)
{
    // The close catcher's pattern: the click hides the object that was clicked.
    button->onClick.AddListener(
        ClickListener::Of(this, "hide", [this] { image->gameObject()->SetActive(false); }));
    Press(centre);
    Release(centre);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(image->gameObject()->activeSelf());
    Frame();
    // With the canvas gone, the same pixel is clicked once more and must reach no listener. The
    // counter lives in the fixture, so it can still be read.
    Object::Destroy(canvas->gameObject());
    Frame();
    Press(centre);
    Release(centre);
    EXPECT_EQ(counter.clicks, 1);
}

TEST(ClickEventTest, ListenersAreIdentifiedByReceiverAndMethod)
{
    Counter a;
    Counter b;
    ClickEvent event;
    event.AddListener(&a, &Counter::OnClick);
    event.AddListener(&a, &Counter::OnClick); // the same pair: kept once
    event.AddListener(ClickListener::Of(&a, &Counter::OnClick));
    event.AddListener(&b, &Counter::OnClick); // another receiver
    event.AddListener(&a, &Counter::OnOther); // another method
    EXPECT_EQ(event.listenerCount(), 3);
    event.Invoke();
    // One OnClick and one OnOther: 1 + 100. A duplicate kept by mistake would give 102 or more.
    EXPECT_EQ(a.clicks, 101);
    EXPECT_EQ(b.clicks, 1);

    event.RemoveListener(ClickListener::Of(&a, &Counter::OnClick)); // freshly built
    event.RemoveListener(&b, &Counter::OnOther);                    // never added: nothing happens
    EXPECT_EQ(event.listenerCount(), 2);

    // Lambdas by receiver and key.
    int calls = 0;
    event.AddListener(ClickListener::Of(&a, "count", [&] { ++calls; }));
    event.AddListener(ClickListener::Of(&a, "count", [&] { calls += 10; }));
    event.AddListener(ClickListener::Of(&b, "count", [&] { ++calls; }));
    EXPECT_EQ(event.listenerCount(), 4);
    event.Invoke();
    // The first callback under a key stays: 1 from a and 1 from b. Replacing it would give 11,
    // keeping both 12.
    EXPECT_EQ(calls, 2);
    // Removal compares receiver and key only, so no callable is needed.
    event.RemoveListener(ClickListener::Of(&a, "count", nullptr));
    EXPECT_EQ(event.listenerCount(), 3);
    event.RemoveAllListeners();
    EXPECT_EQ(event.listenerCount(), 0);
}

TEST(ClickEventTest, AListenerMayRemoveItselfAndOthersDuringTheCall)
{
    ClickEvent event;
    int first = 0;
    int second = 0;
    // Only its address is used, as the receiver half of both keys.
    int owner = 0;
    event.AddListener(ClickListener::Of(&owner, "first",
                                        [&]
                                        {
                                            ++first;
                                            event.RemoveListener(ClickListener::Of(&owner, "first", nullptr));
                                            event.RemoveListener(
                                                ClickListener::Of(&owner, "second", nullptr));
                                        }));
    event.AddListener(ClickListener::Of(&owner, "second", [&] { ++second; }));
    // The second listener is removed before its turn in this same round, so it must not run even
    // once.
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ButtonTest, ASecondEventSystemDoesNotDoubleClicks)
{
    GameObject::Create("EventSystem2")->AddComponent<EventSystem>();
    Frame();
    Press(centre);
    Release(centre);
    // Two systems both handling the same press and release would count 2.
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonTest, TheDriverTapsAButtonByItsPath)
{
    ScriptDriver driver;
    driver.SetPointLocator(InterfaceSpace::ScreenPointOf);
    ASSERT_TRUE(driver.LoadText("frames 1\ntap Canvas/btnMap\nframes 2\n"));
    // BeforeFrame comes first so that the frame sees the input it injects. The limit of ten keeps
    // a script that does not finish from looping forever.
    for (int i = 0; i < 10 && !driver.Finished(); ++i)
    {
        ASSERT_TRUE(driver.BeforeFrame());
        Frame();
    }
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonTest, AButtonTintsAGraphicAddedAfterIt)
{
    GameObject* object = Node("Late", canvas->transform(), {0, 300}, {100, 100});
    // The object has no graphic yet, so the button can find its target only later, by the time its
    // state changes below.
    Button* late = object->AddComponent<Button>();
    late->colors.fadeDuration = 0.0f;
    Image* face = object->AddComponent<Image>();
    late->SetInteractable(false);
    EXPECT_EQ(late->targetGraphic(), face);
    EXPECT_EQ(face->tintColor(), late->colors.disabledColor);
}
