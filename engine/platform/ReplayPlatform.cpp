/*
 * Feeds a recording to the game by frame number while the host keeps its window going. PumpEvents
 * must run before FrameSeconds in a frame, since it injects the events and picks the step that
 * FrameSeconds returns. Clock readings take another path: the clock source answers them on demand,
 * with an index of its own over the same entries.
 */
#include "engine/platform/ReplayPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"
#include "engine/input/Input.h"
#include "engine/input/InputTap.h"
#include "engine/platform/Application.h"

namespace
{
using Entry = InputRecording::Entry;

void Inject(const InputEvent& e)
{
    switch (e.kind)
    {
    case InputEventKind::MouseMove:
        Input::InjectMousePosition(e.position);
        break;
    case InputEventKind::MouseButton:
        Input::InjectMouseButton(e.index, e.down);
        break;
    case InputEventKind::Scroll:
        Input::InjectScroll(e.amount);
        break;
    case InputEventKind::TouchDown:
        Input::InjectTouchDown(e.index, e.position);
        break;
    case InputEventKind::TouchMove:
        Input::InjectTouchMove(e.index, e.position);
        break;
    case InputEventKind::TouchUp:
        Input::InjectTouchUp(e.index, e.position);
        break;
    case InputEventKind::Focus:
        Application::NotifyFocus(e.down);
        break;
    case InputEventKind::Key:
        // The index comes from a file, so a number outside KeyCode is dropped before the cast.
        if (e.index >= 0 && e.index < static_cast<int>(KeyCode::Count))
        {
            Input::InjectKey(static_cast<KeyCode>(e.index), e.down);
        }
        break;
    }
}
} // namespace

ReplayPlatform::ReplayPlatform(Platform& hostPlatform, InputRecording rec)
    : host(hostPlatform), recording(std::move(rec))
{
    // Injected events pass through the same tap as live ones; the flag, set only around Inject,
    // tells them apart.
    InputTap::SetObserver([this](const InputEvent&) { return injecting; });
    UtcClock::SetSource(
        [this]
        {
            // Readings are matched by order, not by frame. With 100 and 250 recorded, three calls
            // give 100, 250 and 250 again: past the end the clock stands still, and only the first
            // surplus call logs a warning.
            while (nextClock < recording.entries.size() &&
                   recording.entries[nextClock].type != Entry::Type::Clock)
            {
                ++nextClock;
            }
            if (nextClock < recording.entries.size())
            {
                lastClock = recording.entries[nextClock++].clock;
            }
            else if (missingClock++ == 0)
            {
                Log::Warning("Replay: the game read the clock more often than in the recording");
            }
            return std::chrono::nanoseconds{lastClock};
        });
}

ReplayPlatform::~ReplayPlatform()
{
    InputTap::ClearObserver();
    UtcClock::ClearHooks();
}

// With an end frame of 3, counts 0, 1 and 2 still run and 3 stops the replay.
bool ReplayPlatform::Finished() const
{
    return Time::frameCount() >= recording.endFrame;
}

bool ReplayPlatform::PumpEvents()
{
    // The host is pumped although its input is shut out, so that closing the window still ends the
    // run.
    const bool open = host.PumpEvents();
    // The last frame's events still go in (a focus change reaches the game before it quits, as it
    // did in the session); the frame itself does not run.
    const int64_t frame = Time::frameCount();
    // Set anew for each frame, so a recorded step lasts for its own frame only.
    frameStep = recording.step;
    while (next < recording.entries.size() && recording.entries[next].frame <= frame)
    {
        const Entry& entry = recording.entries[next++];
        // An entry whose frame has already gone by is dropped, not fed late.
        if (entry.frame < frame)
        {
            continue;
        }
        switch (entry.type)
        {
        case Entry::Type::Input:
            injecting = true;
            Inject(entry.event);
            injecting = false;
            break;
        case Entry::Type::Step:
            frameStep = entry.seconds;
            break;
        case Entry::Type::Dump:
            if (dumpHandler)
            {
                dumpHandler(entry.name);
            }
            break;
        // Left to the clock source, which finds it through nextClock.
        case Entry::Type::Clock:
            break;
        }
    }
    return open && !Finished();
}

float ReplayPlatform::FrameSeconds()
{
    // The host's own clock still runs (a window's frame timer), but the recorded step is what counts.
    host.FrameSeconds();
    return frameStep;
}
