// FrameStatsOverlay: the F3 corner of frame figures: frames a second, CPU milliseconds a frame,
// draw calls and living enemies; hidden until F3 shows it.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <string>

class GameObject;
class Text;

// Figures are averages over half a second, so the text changes twice a second and stays readable.
class FrameStatsOverlay : public Component
{
public:
    static constexpr float refreshTime = 0.5f;

    void Awake() override;
    void Update() override;

    bool IsShown() const;
    // The last figures written, for tests and the driver.
    const std::string& Figures() const { return figures; }

    // The text for these figures: "60 fps", "2.4 ms CPU a frame", "41 draw calls", "7 enemies", a line each.
    static std::string Format(float fps, float cpuMs, int drawCalls, int enemies);

private:
    void Toggle();
    void Refresh();

    GameObject* panel = nullptr;
    Text* label = nullptr;
    float elapsed = 0.0f;
    int frames = 0;
    int64_t cpuStart = -1; // thread CPU nanoseconds at the start of the period
    std::string figures;
};
