// ReplayPlatform: wraps the host platform and plays a recording back in place of live input.
#pragma once

#include "engine/platform/InputRecording.h"
#include "engine/platform/Platform.h"

#include <functional>
#include <string>

// Live events from the host are shut out; each frame gets the recorded events, step and clock
// readings of its number, and the run stops at the recording's end frame.
class ReplayPlatform : public Platform
{
public:
    ReplayPlatform(Platform& host, InputRecording recording);
    ~ReplayPlatform() override;
    ReplayPlatform(const ReplayPlatform&) = delete;
    ReplayPlatform& operator=(const ReplayPlatform&) = delete;

    // Feeds the frame about to run; false once the recording is over or the host closes.
    bool PumpEvents() override;
    float FrameSeconds() override;
    void Present() override { host.Present(); }
    bool IsHeadless() const override { return host.IsHeadless(); }
    // A replay window put away waits, as the game would; the recorded absences need no waiting.
    bool IsSuspended() const override { return host.IsSuspended(); }
    void WaitForEvents(double maxSeconds) override { host.WaitForEvents(maxSeconds); }
    bool Request(WindowRequest request) override { return host.Request(request); }

    // Called at each recorded dump point with its name, after that frame's events went in.
    void SetDumpHandler(std::function<void(const std::string&)> handler) { dumpHandler = std::move(handler); }
    bool Finished() const;
    // Clock readings asked for beyond those recorded: the replay went another way than the session.
    int MissingClockReadings() const { return missingClock; }

private:
    Platform& host;
    InputRecording recording;
    size_t next = 0;      // first entry not yet fed
    size_t nextClock = 0; // first clock reading not yet answered
    int64_t lastClock = 0;
    int missingClock = 0;
    bool injecting = false;
    float frameStep = 0.0f;
    std::function<void(const std::string&)> dumpHandler;
};
