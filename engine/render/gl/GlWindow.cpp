/*
 * Opens an SDL window with its OpenGL context and keeps SDL's video part up for as long as
 * something uses it. Open takes a share of video through StartVideo, sets the context attributes,
 * creates window and context in that order, then reads the driver strings while the context is
 * current. Each failing step undoes the ones before it. The count in `videoUsers` is plain and
 * unguarded, so opening, closing and listing displays belong on one thread.
 */
#include "engine/render/gl/GlWindow.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stb_image.h>

#include <string_view>

namespace
{
// SDL's video part is shared by every window of the run; it stays up until the last one closes.
int videoUsers = 0;

// The count rises only on success, so a failed start must not be paired with StopVideo.
bool StartVideo(std::string& error)
{
    if (videoUsers == 0)
    {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER,
                    "1"); // the platform decides (Application::KeepScreenOn)
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            error = SDL_GetError();
            return false;
        }
    }
    ++videoUsers;
    return true;
}

// The window's own icon (task bar, window list, Alt-Tab) from a PNG asset; a missing one logs and
// leaves the desktop's default.
void SetIcon(SDL_Window* window, const std::string& asset)
{
    if (asset.empty())
    {
        return;
    }
    const std::optional<std::filesystem::path> file = Resources::Resolve(asset, {".png"});
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four channels whatever the PNG holds, which is what the 32 bits and
    // the row length of width * 4 below rely on.
    stbi_uc* pixels = file ? stbi_load(file->string().c_str(), &width, &height, &channels, 4) : nullptr;
    if (!pixels)
    {
        Log::Warning(asset + ": window icon missing");
        return;
    }
    // The surface borrows `pixels` rather than copying them, so they are freed only after the
    // surface is gone.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon)
    {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// Call once for each StartVideo that returned true; an extra call would shut video down under a
// window still open.
void StopVideo()
{
    if (--videoUsers == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}
} // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const Options& options)
{
    std::string error;
    if (!StartVideo(error))
    {
        Log::Error("Cannot open a window: " + error);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The scene is drawn off screen (with its own depth buffer) and copied to the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // SDL falls back to drawing off screen when there is no display at all; a player would see
    // nothing, so that counts as no display unless it was asked for (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && std::string_view(driver) == "offscreen" &&
        !(asked && std::string_view(asked) == "offscreen"))
    {
        Log::Error("Cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)");
        // With `window` still null the destructor gives nothing back, so this and the next failing
        // return release video themselves.
        StopVideo();
        return nullptr;
    }
    std::unique_ptr<GlWindow> result(new GlWindow());
    const int x = options.position ? options.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = options.position ? options.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    result->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!result->window)
    {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        StopVideo();
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (!result->context)
    {
        Log::Error(std::string("Cannot open a window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        SDL_DestroyWindow(result->window);
        // Cleared because the destructor runs on this return: a window left here would be
        // destroyed twice and video released twice.
        result->window = nullptr;
        StopVideo();
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window, result->context);
    // glGetString needs the context made current above. It can return null, which a std::string
    // must not be built from.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    result->version = version ? version : "";
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    result->renderer = renderer ? renderer : "";
    SDL_SetWindowMinimumSize(result->window, 120, 160);
    SetIcon(result->window, options.icon);
    return result;
}

// The context goes before its window, and video last. The share of video is tied to `window`,
// since Open leaves that null on the paths where it has already called StopVideo.
GlWindow::~GlWindow()
{
    if (context)
    {
        SDL_GL_DeleteContext(context);
    }
    if (window)
    {
        SDL_DestroyWindow(window);
        StopVideo();
    }
}

// Works with or without an open window, since it takes its own share of video: the count goes 0,
// 1, 0 when none is open, and 1, 2, 1 beside one window.
std::vector<glm::ivec4> GlWindow::UsableDisplays()
{
    std::vector<glm::ivec4> displays;
    std::string error;
    if (!StartVideo(error))
    {
        return displays;
    }
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i)
    {
        SDL_Rect rect{};
        // Displays that fail the query or have no area are left out, so an index into the result
        // need not be SDL's display index.
        if (SDL_GetDisplayUsableBounds(i, &rect) == 0 && rect.w > 0 && rect.h > 0)
        {
            displays.emplace_back(rect.x, rect.y, rect.w, rect.h);
        }
    }
    StopVideo();
    return displays;
}

glm::ivec2 GlWindow::WindowPosition() const
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return {x, y};
}

glm::ivec2 GlWindow::DrawableSize() const
{
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

glm::ivec2 GlWindow::WindowSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
}

// SDL applies the interval to the context current on the calling thread, not to `window`; with
// another context current, call MakeCurrent first.
bool GlWindow::SetSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void GlWindow::SetFullscreen(bool on)
{
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so the test against 0
// is true for either kind of full screen.
bool GlWindow::IsFullscreen() const
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GlWindow::Swap()
{
    SDL_GL_SwapWindow(window);
}

void GlWindow::MakeCurrent()
{
    SDL_GL_MakeCurrent(window, context);
}

std::string GlWindow::VideoDriver() const
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}
