// The windowed platform with a real SDL window (under Xvfb when there is no display): host events
// become input, screen size, focus and quit, and the frame loop runs as it does headless.
#include "engine/platform/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

namespace
{
// Sits in the scene and notes which callbacks reach a component: the focus values in their order,
// and how many updates and quits there were.
class Recorder : public Component
{
public:
    std::vector<bool> focus;
    int quits = 0;
    int updates = 0;
    void Update() override { ++updates; }
    void OnApplicationFocus(bool value) override { focus.push_back(value); }
    void OnApplicationQuit() override { ++quits; }
};

class SdlPlatformTest : public ::testing::Test
{
protected:
    // Clears the shared scene, application and input state before the window opens, so that
    // nothing from an earlier test is mixed with the new window's events.
    void SetUp() override
    {
        Scene::Active().Clear();
        Application::ResetForTests();
        Input::Reset();
        SdlPlatform::Options options;
        options.window.width = 240;
        options.window.height = 320;
        options.window.title = "SdlPlatformTest";
        options.fixedStep = 1.0f / 60.0f;
        // Catches what is logged while the window opens, so the skip message can give the reason.
        LogCapture log;
        platform = SdlPlatform::Open(options);
        if (!platform)
        {
            // A skip in SetUp keeps the test body from running, so the bodies can use the platform
            // without a null check. TearDown still runs and must cope with a null one.
            GTEST_SKIP() << "no display to open a window on (scripts/test runs these under xvfb-run): "
                         << log.Dump();
        }
        platform->PumpEvents(); // the window's own start-up events
        Input::BeginFrame();
        // Created after the first pump, so its focus list does not start with notices from the
        // window opening.
        recorder = GameObject::Create("Recorder")->AddComponent<Recorder>();
    }

    // The order matters: the renderer may have been made on the platform's window, so it goes
    // first and the window last. Clearing the scene takes the Recorder with it.
    void TearDown() override
    {
        Renderer::Install(nullptr);
        Scene::Active().Clear();
        Application::ResetForTests();
        Input::Reset();
        platform.reset();
    }

    // Only queues the event; nothing reaches Input until the next PumpEvents. SDL_PushEvent
    // returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error.
    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::unique_ptr<SdlPlatform> platform;
    // Belongs to its GameObject in the scene and is not to be deleted here.
    Recorder* recorder = nullptr;
};
} // namespace

TEST_F(SdlPlatformTest, ScreenSizeIsTheDrawablePixels)
{
    // Window size and drawable size are checked apart because on a high-density display one window
    // unit can cover several pixels.
    const glm::ivec2 pixels = platform->window().DrawableSize();
    EXPECT_EQ(Screen::width(), pixels.x);
    EXPECT_EQ(Screen::height(), pixels.y);
    EXPECT_EQ(platform->window().WindowSize(), glm::ivec2(240, 320));
}

TEST_F(SdlPlatformTest, MouseEventsBecomeButtonsAndPixelsFromTheBottomLeft)
{
    const glm::ivec2 pixels = platform->window().DrawableSize();
    // Pixels per window unit, from the 320 units of height asked for in SetUp. SDL gives mouse
    // positions in window units, Input in pixels.
    const float scale = static_cast<float>(pixels.y) / 320.0f;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 20; // near the top
    Push(move);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 30;
    down.button.y = 20;
    Push(down);
    ASSERT_TRUE(platform->PumpEvents());
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 30.0f * scale);
    // SDL counts y down from the top, Input up from the bottom. At scale 1 and 320 pixels, 20 from
    // the top becomes 320 - 1 - 20 = 299.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, pixels.y - 1.0f - 20.0f * scale);

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    Push(up);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(wheel);
    ASSERT_TRUE(platform->PumpEvents());
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), -2.0f); // a flipped wheel is turned back
}

TEST_F(SdlPlatformTest, FingersBecomeTouchesWithSmallIdsAndPhases)
{
    // SDL gives finger positions as fractions of the window from 0 to 1, with y from the top.
    auto finger = [this](Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Push(event);
    };
    const glm::ivec2 pixels = platform->window().DrawableSize();
    // SDL's finger ids can be any number. They are mapped to small ones in order of arrival, not
    // of size: 9001 becomes 0 and 42 becomes 1.
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    platform->PumpEvents();
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.25f * pixels.x);
    // A y of 0.75 from the top is 0.25 from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 0.25f * pixels.y); // y from the bottom

    finger(SDL_FINGERMOTION, 9001, 0.3f, 0.75f);
    platform->PumpEvents();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The second finger sent no event this frame, but it is still down and so stays in the list.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    finger(SDL_FINGERUP, 9001, 0.3f, 0.75f);
    platform->PumpEvents();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The freed id goes to the next finger down.
    finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f);
    platform->PumpEvents();
    Input::BeginFrame();
    // The finger that was still down and the new one: the touch that ended was reported for one
    // frame and is gone by now.
    ASSERT_EQ(Input::touchCount(), 2);
    bool reused = false;
    // Searches the list because the place of the new touch in it is not part of what is promised.
    for (const Touch& touch : Input::touches())
    {
        reused = reused || (touch.fingerId == 0 && touch.phase == TouchPhase::Began);
    }
    EXPECT_TRUE(reused);
}

TEST_F(SdlPlatformTest, GoingOffScreenIsTheFocusChangeAndTheKeyboardAloneIsNot)
{
    // Handed in directly: windows of tests running side by side take the real focus from each other.
    auto send = [this](SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        EXPECT_TRUE(platform->HandleEvent(event));
    };
    // Brings the window to a known state, on screen and with the keyboard, then drops any notice
    // this caused so that the list below starts empty.
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    send(SDL_WINDOWEVENT_RESTORED);
    recorder->focus.clear();

    send(SDL_WINDOWEVENT_FOCUS_LOST); // another window has the keyboard: the game plays on
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(platform->IsSuspended());
    EXPECT_FALSE(platform->HasInputFocus());
    send(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(platform->IsSuspended());
    send(SDL_WINDOWEVENT_HIDDEN); // still away: no second notice
    // Getting the keyboard back does not end the absence while the window is minimised and hidden.
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(Application::isFocused());
    // Minimised and hidden are two separate reasons to be away, and both must end. Restoring ends
    // the first, showing the second, and only then does the one notice of return arrive.
    send(SDL_WINDOWEVENT_RESTORED); // still hidden
    EXPECT_TRUE(platform->IsSuspended());
    send(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(recorder->focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(platform->IsSuspended());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // False is how HandleEvent says that the run should end; for the window events above it
    // returned true.
    EXPECT_FALSE(platform->HandleEvent(quit));
}

TEST_F(SdlPlatformTest, KeysReachInputOncePerPress)
{
    // Goes straight to HandleEvent rather than through the queue, so no PumpEvents is needed
    // before Input::BeginFrame.
    auto key = [this](SDL_Keycode sym, bool down, int repeat = 0)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        event.key.repeat = static_cast<Uint8>(repeat);
        platform->HandleEvent(event);
    };
    // Several SDL keys may stand for one KeyCode: Return and the keypad's Enter are the same here,
    // and the equals key counts as Plus.
    const struct
    {
        SDL_Keycode sym;
        KeyCode key;
    } cases[] = {{SDLK_ESCAPE, KeyCode::Escape},   {SDLK_RETURN, KeyCode::Return},
                 {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_SPACE, KeyCode::Space},
                 {SDLK_F3, KeyCode::F3},           {SDLK_EQUALS, KeyCode::Plus},
                 {SDLK_KP_MINUS, KeyCode::Minus},  {SDLK_UP, KeyCode::UpArrow}};
    for (const auto& c : cases)
    {
        key(c.sym, true);
        key(c.sym, true, 1); // held: no second press
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << static_cast<int>(c.key);
        // A second frame with no new event: the press is over but the key is still held.
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::GetKey(c.key));
        key(c.sym, false);
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

TEST_F(SdlPlatformTest, QuitEndsTheRunAfterOnApplicationQuitAndFramesRunTheSameOrderAsHeadless)
{
    Renderer::Install(NullRenderer::Create());
    // SetUp does not reset Time, so frames are counted from where earlier tests left off.
    const int64_t before = Time::frameCount();
    int frames = 0;
    Application::Run(*platform, 0,
                     [&]
                     {
                         if (++frames == 3)
                         {
                             SDL_Event quit{};
                             quit.type = SDL_QUIT;
                             Push(quit);
                         }
                         // A limit in case the quit never arrives; the frame count of 3 then fails
                         // instead of the test hanging.
                         return frames < 100;
                     });
    EXPECT_EQ(frames, 3); // the quit event is seen by the next frame's event pump
    EXPECT_EQ(Time::frameCount() - before, 3);
    EXPECT_EQ(recorder->updates, 3);
    EXPECT_EQ(recorder->quits, 1);
}

TEST_F(SdlPlatformTest, ResizingTheWindowResizesTheScreenAndTheFrame)
{
    std::unique_ptr<GlRenderer> gl = GlRenderer::Create(platform->window());
    ASSERT_NE(gl, nullptr);
    // Install takes the ownership, so a plain pointer is kept for the calls below. It stays valid
    // until TearDown installs a null renderer.
    GlRenderer* renderer = gl.get();
    Renderer::Install(std::move(gl));
    SDL_SetWindowSize(platform->window().Handle(), 300, 200);
    // A window manager applies a new size in its own time, so this waits up to 20 times 10 ms, 200
    // ms in all, pumping events as it goes.
    for (int i = 0; i < 20 && platform->window().DrawableSize().x == Screen::width(); ++i)
    {
        SDL_Delay(10);
        platform->PumpEvents();
    }
    // The loop can stop because the drawable has changed before Screen has heard of it; one more
    // pump lets Screen catch up.
    platform->PumpEvents();
    const glm::ivec2 pixels = platform->window().DrawableSize();
    if (pixels == glm::ivec2(0) || platform->window().WindowSize() != glm::ivec2(300, 200))
    {
        GTEST_SKIP() << "the window manager kept the window's size";
    }
    EXPECT_EQ(Screen::width(), pixels.x);
    EXPECT_EQ(Screen::height(), pixels.y);
    // The frame is drawn after the resize, so the size read back shows whether the renderer
    // followed the window.
    renderer->RenderFrame();
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0};
    ASSERT_TRUE(renderer->ReadLastFrame(rgba, size));
    EXPECT_EQ(size, pixels);
}

TEST_F(SdlPlatformTest, F11TogglesFullscreen)
{
    // Zeroed, so the repeat field starts at 0 and the first event counts as a real press.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    ASSERT_FALSE(platform->window().IsFullscreen());
    EXPECT_TRUE(platform->HandleEvent(key));
    EXPECT_TRUE(platform->window().IsFullscreen());
    key.key.repeat = 1; // a held key does not flip it back and forth
    platform->HandleEvent(key);
    EXPECT_TRUE(platform->window().IsFullscreen());
    // With repeat at 0 the event is a new press, even though no release was sent in between.
    key.key.repeat = 0;
    platform->HandleEvent(key);
    EXPECT_FALSE(platform->window().IsFullscreen());
}
