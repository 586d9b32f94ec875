// GlWindow: an SDL2 window with an OpenGL 3.3 core context, the surface the GL back end draws on.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

class GlWindow
{
public:
    struct Options
    {
        int width = 450; // window size in screen points; the drawable may hold more pixels (high DPI)
        int height = 800;
        std::optional<glm::ivec2> position; // top left in screen points; centred when not given
        bool fullscreen = false;
        bool hidden = false; // no window on screen (the context still draws off screen)
        std::string title = "Riftguard";
        std::string icon = "icons/riftguard"; // PNG asset of the window icon; empty: the desktop's default
    };

    // Opens the window and makes its context current; nullptr (and a logged error
    // "Cannot open a window: <reason>") when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GlWindow> Open(const Options& options);
    ~GlWindow();
    // The usable area of every display (x, y, width, height in screen points: the desktop less
    // panels and docks); empty when there is no display.
    static std::vector<glm::ivec4> UsableDisplays();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Pixels of the drawing surface, and the window's size in screen points.
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    glm::ivec2 WindowPosition() const;
    // Swap interval: 0 free running, 1 every refresh, 2 every second one; false when refused.
    bool SetSwapInterval(int interval);
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void Swap();
    // Makes the context current on this thread (it is after Open).
    void MakeCurrent();
    SDL_Window* Handle() const { return window; }
    // The GL version string of the context.
    const std::string& Version() const { return version; }
    // The GL renderer string (the GPU or software rasteriser drawing).
    const std::string& RendererName() const { return renderer; }
    // SDL's video driver in use ("x11", "wayland", ...).
    std::string VideoDriver() const;

private:
    GlWindow() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string version;
    std::string renderer;
};
