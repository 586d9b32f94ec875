// SdlPlatform: the windowed host: SDL2 events turned into input, screen size, focus and quit; real
// frame time (or a fixed step); presents each frame and applies vsync and the screen-awake setting.
#pragma once

#include "engine/platform/Platform.h"
#include "engine/platform/WindowSettings.h"
#include "engine/render/gl/GlWindow.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

union SDL_Event;

// Focus as the game hears it (Application::NotifyFocus) is being on screen: minimised or hidden the
// game is away and stands still; a window that merely lost the keyboard to another goes on playing.
class SdlPlatform : public Platform
{
public:
    struct Options
    {
        GlWindow::Options window;
        float fixedStep = 0.0f; // > 0: every frame stands for this many seconds, as headless
        // Where the window's size, place and fullscreen flag are kept between runs (empty: nowhere).
        std::filesystem::path settingsFile;
        // The size was not asked for: restore the remembered window, else fit the size to the display.
        bool placeFreely = false;
    };

    // Opens the window; nullptr (with the window's logged error) when it cannot.
    static std::unique_ptr<SdlPlatform> Open(const Options& options);
    // Writes the window's settings when there is a file for them.
    ~SdlPlatform() override;

    bool PumpEvents() override;
    float FrameSeconds() override;
    void Present() override;
    bool IsHeadless() const override { return false; }
    void WaitForEvents(double maxSeconds) override;
    // Minimise, restore and focus changes also post the event a window manager would send, so they
    // work on a bare X server too.
    bool Request(WindowRequest request) override;

    GlWindow& window() { return *surface; }
    // Turns one host event into input and notifications; false for a quit request.
    bool HandleEvent(const SDL_Event& event);
    // Window coordinates (points, origin top left) to pixels with the origin at the bottom left.
    glm::vec2 ToPixels(float x, float y) const;
    bool HasInputFocus() const { return hasInputFocus; }
    // The window's place and size while windowed, whether it is fullscreen now, and the smoothing the
    // settings file holds (kept as it was: a command-line choice is not written back).
    WindowSettings Settings() const;
    Smoothing::Mode SavedSmoothing() const { return smoothing; }
    void SaveSettings() const;

private:
    explicit SdlPlatform(std::unique_ptr<GlWindow> window, const Options& options);
    void RefreshScreenSize();
    void RememberPlace();
    void SetAway(bool minimised, bool hidden);
    void ApplySettings();
    void PostWindowEvent(uint8_t id);
    int FingerIndex(int64_t finger, bool add);

    std::unique_ptr<GlWindow> surface;
    float fixedStep;
    std::filesystem::path settingsFile;
    WindowRect windowedRect;
    Smoothing::Mode smoothing = Smoothing::Mode::Auto;
    uint64_t lastCounter = 0;
    bool hasInputFocus = true;
    bool isMinimised = false;
    bool isHidden = false;
    int appliedVSync = -1;
    int appliedKeepOn = -1;
    std::map<int64_t, int> fingers; // SDL finger id -> the small id touches report
};
