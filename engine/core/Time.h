// Time: frame timing of the game, scaled (game time) and unscaled (real time).
#pragma once

#include <cstdint>

class Time
{
public:
    static float deltaTime() { return delta; }
    static float unscaledDeltaTime() { return unscaledDelta; }
    static float time() { return gameTime; }
    static float unscaledTime() { return realTime; }
    static float timeScale() { return scale; }
    static void SetTimeScale(float value) { scale = value < 0.0f ? 0.0f : value; }
    static int64_t frameCount() { return frames; }
    // Longest frame the game ever sees; a long stall does not become one giant step.
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    // Called once per frame by the frame loop with the real duration of the last frame.
    static void Advance(float realSeconds);
    static void Reset();

private:
    static inline float delta = 0.0f;
    static inline float unscaledDelta = 0.0f;
    static inline float gameTime = 0.0f;
    static inline float realTime = 0.0f;
    static inline float scale = 1.0f;
    static inline int64_t frames = 0;
};
