/*
 * Records a session while the host goes on doing the real work. Hooks on the input tap and the
 * clock, together with FrameSeconds and MarkDump, append entries to one list in the order they
 * happen, each stamped with the current frame count. The hooks capture this object, so the
 * destructor takes them out again.
 */
#include "engine/platform/RecordingPlatform.h"

#include "engine/core/Time.h"
#include "engine/core/UtcClock.h"
#include "engine/input/InputTap.h"

RecordingPlatform::RecordingPlatform(Platform& hostPlatform, InputRecording header)
    : host(hostPlatform), recording(std::move(header))
{
    // Only the header fields of what was passed in are kept; the entries start with this run.
    recording.entries.clear();
    InputTap::SetObserver([this](const InputEvent& event) { return OnEvent(event); });
    UtcClock::SetObserver(
        [this](std::chrono::nanoseconds now)
        {
            InputRecording::Entry entry;
            entry.frame = Time::frameCount();
            entry.type = InputRecording::Entry::Type::Clock;
            entry.clock = now.count();
            recording.entries.push_back(entry);
        });
}

RecordingPlatform::~RecordingPlatform()
{
    InputTap::ClearObserver();
    UtcClock::ClearHooks();
}

float RecordingPlatform::FrameSeconds()
{
    const float seconds = host.FrameSeconds();
    // With a fixed step the header's value covers each frame, so no entry is needed.
    if (!recording.fixedStep)
    {
        InputRecording::Entry entry;
        entry.frame = Time::frameCount();
        entry.type = InputRecording::Entry::Type::Step;
        entry.seconds = seconds;
        recording.entries.push_back(entry);
    }
    return seconds;
}

void RecordingPlatform::MarkDump(const std::string& name)
{
    InputRecording::Entry entry;
    entry.frame = Time::frameCount();
    entry.type = InputRecording::Entry::Type::Dump;
    entry.name = name;
    recording.entries.push_back(entry);
}

bool RecordingPlatform::Write(const std::filesystem::path& file) const
{
    // The end frame goes into a copy, so recording can go on and be written again later.
    InputRecording copy = recording;
    copy.endFrame = Time::frameCount();
    return copy.Write(file);
}

bool RecordingPlatform::OnEvent(const InputEvent& event)
{
    InputRecording::Entry entry;
    entry.frame = Time::frameCount();
    entry.event = event;
    recording.entries.push_back(entry);
    // True lets the event through to the game.
    return true;
}
