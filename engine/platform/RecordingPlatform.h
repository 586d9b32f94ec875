// RecordingPlatform: wraps the host platform and writes down every input event, frame step and clock reading.
#pragma once

#include "engine/platform/InputRecording.h"
#include "engine/platform/Platform.h"

#include <filesystem>

// From construction on, every event that passes InputTap and every reading of UtcClock is kept with
// the number of the frame it reaches; so is each frame's step when the host has no fixed one.
class RecordingPlatform : public Platform
{
public:
    RecordingPlatform(Platform& host, InputRecording header);
    ~RecordingPlatform() override;
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    bool PumpEvents() override { return host.PumpEvents(); }
    float FrameSeconds() override;
    void Present() override { host.Present(); }
    bool IsHeadless() const override { return host.IsHeadless(); }
    bool IsSuspended() const override { return host.IsSuspended(); }
    void WaitForEvents(double maxSeconds) override { host.WaitForEvents(maxSeconds); }
    bool Request(WindowRequest request) override { return host.Request(request); }

    // A dump point of the frame about to run (the replay writes its own dump there).
    void MarkDump(const std::string& name);
    // Writes what was recorded so far, ending at the frame about to run.
    bool Write(const std::filesystem::path& file) const;
    const InputRecording& Recording() const { return recording; }

private:
    bool OnEvent(const InputEvent& event);

    Platform& host;
    InputRecording recording;
};
