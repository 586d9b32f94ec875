/*
 * Limits each frame's length before scaling it: a 2 s stall at scale 0.5 advances game time by 1/6
 * s.
 */
#include "engine/core/Time.h"

#include <algorithm>

void Time::Advance(float realSeconds)
{
    const float clamped = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    unscaledDelta = clamped;
    delta = clamped * scale;
    realTime += clamped;
    gameTime += delta;
    ++frames;
}

void Time::Reset()
{
    delta = 0.0f;
    unscaledDelta = 0.0f;
    gameTime = 0.0f;
    realTime = 0.0f;
    scale = 1.0f;
    frames = 0;
}
