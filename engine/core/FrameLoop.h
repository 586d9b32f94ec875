// FrameLoop: runs one frame in the engine's fixed order of phases; systems hook into their phase.
#pragma once

#include <functional>
#include <vector>

enum class FramePhase
{
    Input,      // platform events turned into this frame's input
    Physics,    // transforms synced, overlaps found, trigger callbacks
    Update,     // Start of new components, then Update of every active component
    Routines,   // coroutines resume
    Tweens,     // tweens advance
    Navigation, // agents move
    Animation,  // animators evaluate
    Particles,  // particle systems simulate
    LateUpdate, // LateUpdate of every active component
    Destroy,    // deferred destroys
    Render,     // drawing (nothing headless)
    Count,
};

class FrameLoop
{
public:
    using Step = std::function<void()>;

    // A system's per-frame work; `owner` identifies it for removal.
    static void AddStep(FramePhase phase, const void* owner, Step step);
    static void RemoveSteps(const void* owner);
    // Advances Time by `realSeconds` and runs every phase once.
    static void RunFrame(float realSeconds);
    // The phase now running (Count between frames).
    static FramePhase CurrentPhase();
    // Told as each phase begins and, with Count, as the frame's phases end: the frame benchmark
    // times the phases with it. nullptr: nobody is told.
    using PhaseObserver = void (*)(FramePhase);
    static void SetPhaseObserver(PhaseObserver observer);
};
