/*
 * Hosts the game in an SDL window. PumpEvents drains the SDL queue through HandleEvent, which
 * turns events into input, screen size and away state, then applies the vsync and screen-awake
 * settings. Open settles the window's size and place before the constructor takes the window over.
 * Minimised and hidden are tracked apart and joined in SetAway, which suspends or resumes the
 * platform. The last windowed geometry is kept in windowedRect, which serves both the way back
 * from fullscreen and the settings file.
 */
#include "engine/platform/SdlPlatform.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// The keys the game listens to; nothing for the rest.
std::optional<KeyCode> KeyOf(SDL_Keycode sym)
{
    switch (sym)
    {
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_PLUS:
    case SDLK_EQUALS: // the plus key without shift
    case SDLK_KP_PLUS:
        return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return KeyCode::Minus;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    default:
        return std::nullopt;
    }
}

std::vector<WindowRect> UsableDisplays()
{
    std::vector<WindowRect> displays;
    for (const glm::ivec4& d : GlWindow::UsableDisplays())
    {
        // The vector holds x, y, width and height, the order WindowRect takes them in.
        displays.push_back({d.x, d.y, d.z, d.w});
    }
    return displays;
}
} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const Options& options)
{
    GlWindow::Options windowOptions = options.window;
    const std::optional<WindowSettings> saved =
        options.settingsFile.empty() ? std::nullopt : WindowSettings::Load(options.settingsFile);
    // Without placeFreely the requested size, position and fullscreen flag stand, and the saved
    // file gives only its smoothing below.
    if (options.placeFreely)
    {
        const std::vector<WindowRect> displays = UsableDisplays();
        std::optional<WindowRect> place;
        if (saved)
        {
            // The displays may differ from those of the last run, so the saved rect is checked
            // against the present ones.
            place = WindowPlacement::Clamp(saved->rect, displays);
            // Either side can ask for fullscreen; a saved windowed state does not cancel a
            // fullscreen request.
            windowOptions.fullscreen = windowOptions.fullscreen || saved->fullscreen;
        }
        else if (!displays.empty())
        {
            place = WindowPlacement::Fit(windowOptions.width, windowOptions.height, displays.front());
        }
        if (place)
        {
            windowOptions.width = place->width;
            windowOptions.height = place->height;
            windowOptions.position = glm::ivec2(place->x, place->y);
        }
    }
    std::unique_ptr<GlWindow> window = GlWindow::Open(windowOptions);
    if (!window)
    {
        return nullptr;
    }
    Options placed = options;
    // The constructor reads the size from here when the window starts fullscreen, so it needs the
    // settled options, not the caller's.
    placed.window = windowOptions;
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform(std::move(window), placed));
    // Carried over even when the placement was not, so that the next save writes the same
    // smoothing back.
    if (saved)
    {
        platform->smoothing = saved->smoothing;
    }
    return platform;
}

SdlPlatform::SdlPlatform(std::unique_ptr<GlWindow> window, const Options& options)
    : surface(std::move(window)), fixedStep(options.fixedStep), settingsFile(options.settingsFile)
{
    const glm::ivec2 at = surface->WindowPosition();
    const glm::ivec2 size = surface->WindowSize();
    windowedRect = {at.x, at.y, size.x, size.y};
    if (surface->IsFullscreen())
    {
        // The way back from fullscreen is the window that was asked for.
        windowedRect.width = options.window.width;
        windowedRect.height = options.window.height;
    }
    RefreshScreenSize();
    ApplySettings();
}

SdlPlatform::~SdlPlatform()
{
    // The members still exist while this body runs, so Settings can ask the window whether it is
    // fullscreen.
    SaveSettings();
}

WindowSettings SdlPlatform::Settings() const
{
    WindowSettings settings;
    settings.rect = windowedRect;
    settings.fullscreen = surface->IsFullscreen();
    settings.smoothing = smoothing;
    return settings;
}

void SdlPlatform::SaveSettings() const
{
    if (!settingsFile.empty())
    {
        Settings().Save(settingsFile);
    }
}

void SdlPlatform::RememberPlace()
{
    // In these states the window's geometry is not the one to come back to, so the last windowed
    // rect stays.
    if (surface->IsFullscreen() || isMinimised || isHidden)
    {
        return;
    }
    const glm::ivec2 at = surface->WindowPosition();
    const glm::ivec2 size = surface->WindowSize();
    windowedRect = {at.x, at.y, size.x, size.y};
}

void SdlPlatform::RefreshScreenSize()
{
    const glm::ivec2 pixels = surface->DrawableSize();
    Screen::SetSize(pixels.x, pixels.y);
}

glm::vec2 SdlPlatform::ToPixels(float x, float y) const
{
    // Window points and drawable pixels differ on high-DPI displays. With 800x600 points over
    // 1600x1200 pixels both scales are 2: y 0 becomes 1199, y 599 becomes 1, and y 600 would give
    // -1 and is held at 0. A zero-sized window uses scale 1 instead of dividing by zero.
    const glm::ivec2 points = surface->WindowSize();
    const glm::ivec2 pixels = surface->DrawableSize();
    const float sx = points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
    const float sy = points.y > 0 ? static_cast<float>(pixels.y) / points.y : 1.0f;
    // The top row of pixels is height - 1, the bottom row 0, as the headless driver counts them.
    return {x * sx, std::max(0.0f, static_cast<float>(pixels.y) - 1.0f - y * sy)};
}

// Each caller changes one flag and passes the other as it was. A window both minimised and hidden
// therefore stays away after a restore, until it is shown as well.
void SdlPlatform::SetAway(bool minimised, bool hidden)
{
    isMinimised = minimised;
    isHidden = hidden;
    const bool away = isMinimised || isHidden;
    // Repeated events for the same state end here, so one absence suspends and saves once.
    if (away == IsSuspended())
    {
        return;
    }
    SetSuspended(away);
    if (away)
    {
        SaveSettings();
    }
    else
    {
        // The time away is not one long frame.
        lastCounter = 0;
    }
}

// Only queues the event; its effect comes when PumpEvents next reaches it.
void SdlPlatform::PostWindowEvent(uint8_t id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    event.window.windowID = SDL_GetWindowID(surface->Handle());
    SDL_PushEvent(&event);
}

bool SdlPlatform::Request(WindowRequest request)
{
    SDL_Window* handle = surface->Handle();
    switch (request)
    {
    case WindowRequest::Minimise:
        SDL_MinimizeWindow(handle);
        // SDL may report the change as well; the second event finds the flags already set and does
        // nothing.
        PostWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        break;
    case WindowRequest::Restore:
        SDL_RestoreWindow(handle);
        PostWindowEvent(SDL_WINDOWEVENT_RESTORED);
        break;
    case WindowRequest::Hide:
        SDL_HideWindow(handle);
        break;
    case WindowRequest::Show:
        SDL_ShowWindow(handle);
        break;
    case WindowRequest::FocusLost:
        PostWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        break;
    case WindowRequest::FocusGained:
        SDL_RaiseWindow(handle);
        PostWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case WindowRequest::Fullscreen:
        // Must come before the switch, because RememberPlace leaves the rect alone once the window
        // is fullscreen.
        RememberPlace();
        surface->SetFullscreen(true);
        SaveSettings();
        break;
    case WindowRequest::Windowed:
        // An already windowed window keeps its current size and place; only the settings are
        // saved.
        if (surface->IsFullscreen())
        {
            surface->SetFullscreen(false);
            // A window that started fullscreen has no windowed size of its own to go back to.
            SDL_SetWindowSize(handle, windowedRect.width, windowedRect.height);
            SDL_SetWindowPosition(handle, windowedRect.x, windowedRect.y);
        }
        SaveSettings();
        break;
    }
    return true;
}

void SdlPlatform::WaitForEvents(double maxSeconds)
{
    // With a null event SDL leaves what arrived in the queue for PumpEvents. Seconds become whole
    // milliseconds, so 0.25 waits up to 250 and a negative time returns at once.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(0.0, maxSeconds) * 1000.0));
}

// Maps SDL's finger id to a small id that stays the same until the finger lifts. With ids 0 and 1
// down, lifting 0 frees it, and the next new finger gets 0 rather than 2.
int SdlPlatform::FingerIndex(int64_t finger, bool add)
{
    if (auto it = fingers.find(finger); it != fingers.end())
    {
        return it->second;
    }
    if (!add)
    {
        // A move or lift of a finger whose press was not seen; HandleEvent drops it.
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
            RememberPlace();
            break;
        case SDL_WINDOWEVENT_MOVED:
            RememberPlace();
            break;
        // The keyboard going elsewhere is no absence: the game stays on screen and plays on.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hasInputFocus = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            hasInputFocus = false;
            // The key-up of a key held while the focus leaves goes elsewhere: let every key go.
            for (int key = 0; key < static_cast<int>(KeyCode::Count); ++key)
            {
                Input::InjectKey(static_cast<KeyCode>(key), false);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetAway(true, isHidden);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            SetAway(isMinimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetAway(false, isHidden);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            SetAway(isMinimised, false);
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // Going to the background shares the minimised flag, so it suspends and saves like
        // minimising.
        SetAway(true, isHidden);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetAway(false, isHidden);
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
        // The position goes in before the button, so a click lands where it happened even if no
        // motion event came first. Buttons the engine has no number for still move the pointer.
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
        // The precise value keeps the fractions of a step that smooth wheels and touchpads report.
        // A flipped direction means the sign is reversed, so it is turned back.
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
        // Scaled straight to pixels with y turned upward: on 1600x1200, (0.5, 0.25) becomes (800,
        // 900).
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
                // Erased only after the lift is reported under its id; from here a new finger can
                // take that id.
                fingers.erase(finger);
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        if (event.key.repeat != 0)
        {
            break; // a held key is one press
        }
        const bool down = event.type == SDL_KEYDOWN;
        if (down && event.key.keysym.sym == SDLK_F11)
        {
            // The switch happens at once, and the key still goes on to the game as F11 below.
            Request(surface->IsFullscreen() ? WindowRequest::Windowed : WindowRequest::Fullscreen);
        }
        if (const std::optional<KeyCode> key = KeyOf(event.key.keysym.sym))
        {
            Input::InjectKey(*key, down);
        }
        break;
    }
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
        // HandleEvent stands first so that it runs for every event; the other way round, a quit
        // would short-circuit the rest of the queue away. Once false, open stays false.
        open = HandleEvent(event) && open;
    }
    // High-DPI moves and fullscreen changes can alter the pixels without a size event.
    RefreshScreenSize();
    ApplySettings();
    return open;
}

// Runs on every pump but touches SDL only when a value changed. The applied values start at -1,
// which neither setting can equal, so the first call sets both.
void SdlPlatform::ApplySettings()
{
    const int vsync = std::max(0, Application::VSyncCount());
    if (vsync != appliedVSync)
    {
        // Stored before the attempt, so a refused interval is not tried again on each pump.
        appliedVSync = vsync;
        // A refused interval above 1 falls back to 1, and the warning comes only if that is
        // refused too.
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
    // A fixed step ignores real time altogether, so the counter is not read.
    if (fixedStep > 0.0f)
    {
        return fixedStep;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    // Zero marks no earlier frame, at the start or after time away, and gives a nominal 1/60
    // second. Otherwise ticks are divided by their rate: 200000 ticks at 10000000 a second are
    // 0.02 seconds.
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
