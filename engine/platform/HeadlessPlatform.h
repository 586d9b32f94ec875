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

private:
    float step;
};
