// Platform: what the application loop needs from its host: events, frame timing, presenting.
#pragma once

// What the driver (or a test) may ask of the host's window, as a player or the window system would.
enum class WindowRequest
{
    Minimise,
    Restore,
    Hide,
    Show,
    FocusLost, // another window takes the keyboard; the game stays on screen
    FocusGained,
    Fullscreen,
    Windowed,
};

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

    // Minimised or hidden: no frame runs and nothing is drawn until the game is back on screen.
    virtual bool IsSuspended() const { return suspended; }
    // Sleeps until the host has an event for PumpEvents, or `maxSeconds` have passed.
    virtual void WaitForEvents(double maxSeconds) { (void)maxSeconds; }
    // Carries out a request on the window; false when this host has no such thing.
    virtual bool Request(WindowRequest request) = 0;

protected:
    // Going away or coming back is the app's focus change (Application::NotifyFocus).
    void SetSuspended(bool value);

private:
    bool suspended = false;
};
