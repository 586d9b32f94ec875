// SdlPlatform: the windowed host: SDL2 events turned into input, screen size, focus and quit; real
// frame time (or a fixed step); presents each frame and applies vsync and the screen-awake setting.
#pragma once

#include "engine/platform/Platform.h"
#include "engine/render/gl/GlWindow.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>

union SDL_Event;

class SdlPlatform : public Platform
{
public:
    struct Options
    {
        GlWindow::Options window;
        float fixedStep = 0.0f; // > 0: every frame stands for this many seconds, as headless
    };

    // Opens the window; nullptr (with the window's logged error) when it cannot.
    static std::unique_ptr<SdlPlatform> Open(const Options& options);

    bool PumpEvents() override;
    float FrameSeconds() override;
    void Present() override;
    bool IsHeadless() const override { return false; }

    GlWindow& window() { return *surface; }
    // Turns one host event into input and notifications; false for a quit request.
    bool HandleEvent(const SDL_Event& event);
    // Window coordinates (points, origin top left) to pixels with the origin at the bottom left.
    glm::vec2 ToPixels(float x, float y) const;

private:
    explicit SdlPlatform(std::unique_ptr<GlWindow> window, float step);
    void RefreshScreenSize();
    void SetFocus(bool inputFocus, bool minimised);
    void ApplySettings();
    int FingerIndex(int64_t finger, bool add);

    std::unique_ptr<GlWindow> surface;
    float fixedStep;
    uint64_t lastCounter = 0;
    bool hasInputFocus = true;
    bool isMinimised = false;
    int appliedVSync = -1;
    int appliedKeepOn = -1;
    std::map<int64_t, int> fingers; // SDL finger id -> the small id touches report
};
