// Platform: what the application loop needs from its host: events, frame timing, presenting.
#pragma once

class Platform
{
public:
    virtual ~Platform() = default;
    // Turns host events into input, focus and quit notifications (Application::NotifyFocus/Quit).
    // Returns false once the host wants to close.
    virtual bool PumpEvents() = 0;
    // Real seconds the coming frame stands for (headless: the fixed step).
    virtual float FrameSeconds() = 0;
    // Shows the frame just rendered (windowed: swap buffers).
    virtual void Present() {}
    virtual bool IsHeadless() const = 0;
};
