/*
 * Drives the run: each pass pumps host events, waits out a suspension, asks the caller's hook,
 * then runs and presents one frame. A failed pump, either hook and Quit all meet in the static
 * `quitting` flag, and the loop's exits lead to the quit broadcast.
 */
#include "engine/platform/Application.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/InputTap.h"
#include "engine/platform/Platform.h"

int Application::Run(Platform& platform, int64_t maxFrames, const std::function<bool()>& beforeFrame,
                     const std::function<SuspendedStep()>& whileSuspended)
{
    for (int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame)
    {
        if (!platform.PumpEvents())
        {
            quitting = true;
        }
        while (!quitting && platform.IsSuspended())
        {
            const SuspendedStep step = whileSuspended ? whileSuspended() : SuspendedStep::Idle;
            if (step == SuspendedStep::Quit)
            {
                quitting = true;
                break;
            }
            // Busy waits zero seconds, so the hook gets its next turn at once.
            platform.WaitForEvents(step == SuspendedStep::Busy ? 0.0 : suspendedWaitSeconds);
            if (!platform.PumpEvents())
            {
                quitting = true;
            }
        }
        if (!quitting && beforeFrame && !beforeFrame())
        {
            quitting = true;
        }
        if (quitting)
        {
            break;
        }
        FrameLoop::RunFrame(platform.FrameSeconds());
        platform.Present();
        // A Quit from inside the frame ends the run here, before events are pumped again.
        if (quitting)
        {
            break;
        }
    }
    NotifyQuit();
    return 0;
}

void Application::Quit()
{
    quitting = true;
}

void Application::NotifyFocus(bool focus)
{
    // When the tap returns false the change is dropped: `focused` keeps its old value and no
    // component hears of it.
    if (!InputTap::Pass({InputEventKind::Focus, 0, focus, {}}))
    {
        return;
    }
    focused = focus;
    Scene::Active().BroadcastFocus(focus);
}

void Application::NotifyQuit()
{
    if (quitNotified)
    {
        return;
    }
    // Set before the broadcast, so a component that calls NotifyQuit from its handler returns at
    // once.
    quitNotified = true;
    Scene::Active().BroadcastQuit();
}

void Application::ResetForTests()
{
    quitting = false;
    quitNotified = false;
    focused = true;
}
