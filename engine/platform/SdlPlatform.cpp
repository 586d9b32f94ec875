#include "engine/platform/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace
{
// The engine's key for an SDL key, when it reports that key.
std::optional<KeyCode> KeyOf(SDL_Keycode sym)
{
    switch (sym)
    {
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCode::Minus;
    default:
        return std::nullopt;
    }
}
} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const Options& options)
{
    std::unique_ptr<GlWindow> window = GlWindow::Open(options.window);
    if (!window)
    {
        return nullptr;
    }
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(window), options.fixedStep));
}

SdlPlatform::SdlPlatform(std::unique_ptr<GlWindow> window, float step)
    : surface(std::move(window)), fixedStep(step)
{
    RefreshScreenSize();
    ApplySettings();
}

void SdlPlatform::RefreshScreenSize()
{
    const glm::ivec2 pixels = surface->DrawableSize();
    Screen::SetSize(pixels.x, pixels.y);
}

glm::vec2 SdlPlatform::ToPixels(float x, float y) const
{
    const glm::ivec2 points = surface->WindowSize();
    const glm::ivec2 pixels = surface->DrawableSize();
    const float sx = points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
    const float sy = points.y > 0 ? static_cast<float>(pixels.y) / points.y : 1.0f;
    // The top row of pixels is height - 1, the bottom row 0, as the headless driver counts them.
    return {x * sx, std::max(0.0f, static_cast<float>(pixels.y) - 1.0f - y * sy)};
}

void SdlPlatform::SetFocus(bool inputFocus, bool minimised)
{
    const bool before = hasInputFocus && !isMinimised;
    hasInputFocus = inputFocus;
    isMinimised = minimised;
    const bool after = hasInputFocus && !isMinimised;
    if (before != after)
    {
        Application::NotifyFocus(after);
    }
}

int SdlPlatform::FingerIndex(int64_t finger, bool add)
{
    if (auto it = fingers.find(finger); it != fingers.end())
    {
        return it->second;
    }
    if (!add)
    {
        return -1;
    }
    // The lowest id no finger down uses, like phones number their touches.
    int id = 0;
    while (
        std::any_of(fingers.begin(), fingers.end(), [id](const auto& entry) { return entry.second == id; }))
    {
        ++id;
    }
    fingers.emplace(finger, id);
    return id;
}

bool SdlPlatform::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            RefreshScreenSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocus(true, isMinimised);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The key-up of a key held while the focus leaves goes elsewhere: let every key go.
            for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key)
            {
                Input::InjectKey(static_cast<KeyCode>(key), false);
            }
            SetFocus(false, isMinimised);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetFocus(hasInputFocus, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            SetFocus(hasInputFocus, false);
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetFocus(hasInputFocus, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetFocus(hasInputFocus, false);
        break;
    case SDL_MOUSEMOTION:
        Input::InjectMousePosition(
            ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // Engine buttons: 0 left, 1 right, 2 middle.
        int button = -1;
        switch (event.button.button)
        {
        case SDL_BUTTON_LEFT:
            button = 0;
            break;
        case SDL_BUTTON_RIGHT:
            button = 1;
            break;
        case SDL_BUTTON_MIDDLE:
            button = 2;
            break;
        default:
            break;
        }
        Input::InjectMousePosition(
            ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        if (button >= 0)
        {
            Input::InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        float steps = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            steps = -steps;
        }
        Input::InjectScroll(steps);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Finger positions are fractions of the window, from its top left.
        const glm::ivec2 pixels = surface->DrawableSize();
        const glm::vec2 at{event.tfinger.x * pixels.x, (1.0f - event.tfinger.y) * pixels.y};
        const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN)
        {
            Input::InjectTouchDown(FingerIndex(finger, true), at);
        }
        else if (const int id = FingerIndex(finger, false); id >= 0)
        {
            if (event.type == SDL_FINGERMOTION)
            {
                Input::InjectTouchMove(id, at);
            }
            else
            {
                Input::InjectTouchUp(id, at);
                fingers.erase(finger);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0)
        {
            surface->SetFullscreen(!surface->IsFullscreen());
        }
        if (const std::optional<KeyCode> key = KeyOf(event.key.keysym.sym); key && event.key.repeat == 0)
        {
            Input::InjectKey(*key, true);
        }
        break;
    case SDL_KEYUP:
        if (const std::optional<KeyCode> key = KeyOf(event.key.keysym.sym))
        {
            Input::InjectKey(*key, false);
        }
        break;
    default:
        break;
    }
    return true;
}

bool SdlPlatform::PumpEvents()
{
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        open = HandleEvent(event) && open;
    }
    // High-DPI moves and fullscreen changes can alter the pixels without a size event.
    RefreshScreenSize();
    ApplySettings();
    return open;
}

void SdlPlatform::ApplySettings()
{
    const int vsync = std::max(0, Application::VSyncCount());
    if (vsync != appliedVSync)
    {
        appliedVSync = vsync;
        if (!surface->SetSwapInterval(vsync) && vsync > 1 && !surface->SetSwapInterval(1))
        {
            Log::Warning("Vertical sync is not available");
        }
    }
    const int keepOn = Application::KeepScreenOn() ? 1 : 0;
    if (keepOn != appliedKeepOn)
    {
        appliedKeepOn = keepOn;
        if (keepOn)
        {
            SDL_DisableScreenSaver();
        }
        else
        {
            SDL_EnableScreenSaver();
        }
    }
}

float SdlPlatform::FrameSeconds()
{
    if (fixedStep > 0.0f)
    {
        return fixedStep;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    const float seconds = lastCounter == 0
                              ? 1.0f / 60.0f
                              : static_cast<float>(static_cast<double>(now - lastCounter) /
                                                   static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    return seconds;
}

void SdlPlatform::Present()
{
    surface->Swap();
}
