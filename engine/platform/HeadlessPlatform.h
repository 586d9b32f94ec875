// HeadlessPlatform: no window; every frame is one fixed step of real time.
#pragma once

#include "engine/platform/Platform.h"

class HeadlessPlatform : public Platform
{
public:
    explicit HeadlessPlatform(float stepSeconds = 1.0f / 60.0f) : step(stepSeconds) {}
    bool PumpEvents() override { return true; }
    float FrameSeconds() override { return step; }
    bool IsHeadless() const override { return true; }
    // Minimising and restoring an imagined window suspend and resume the game as a window would.
    bool Request(WindowRequest request) override
    {
        switch (request)
        {
        case WindowRequest::Minimise:
        case WindowRequest::Hide:
            SetSuspended(true);
            return true;
        case WindowRequest::Restore:
        case WindowRequest::Show:
            SetSuspended(false);
            return true;
        default:
            return false;
        }
    }

private:
    float step;
};
