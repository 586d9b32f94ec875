/*
 * Keeps one list of callbacks per phase and runs a frame by walking the phases in a fixed order.
 * RunFrame advances time first, then mixes registered steps with direct calls to the active scene.
 * The current phase is shared state that changes through Enter, which also tells the observer.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <array>

namespace
{
struct Registered
{
    const void* owner;
    FrameLoop::Step step;
};

std::array<std::vector<Registered>, static_cast<size_t>(FramePhase::Count)>& Steps()
{
    static std::array<std::vector<Registered>, static_cast<size_t>(FramePhase::Count)> steps;
    return steps;
}

FramePhase currentPhase = FramePhase::Count;
FrameLoop::PhaseObserver phaseObserver = nullptr;

void Enter(FramePhase phase)
{
    // Update, LateUpdate and Destroy are entered once for the scene call and again by RunSteps;
    // this keeps the observer from hearing them twice.
    if (phase == currentPhase)
    {
        return;
    }
    currentPhase = phase;
    if (phaseObserver)
    {
        phaseObserver(phase);
    }
}

void RunSteps(FramePhase phase)
{
    Enter(phase);
    auto& steps = Steps()[static_cast<size_t>(phase)];
    // The size is read on each pass, so a step added to this phase by a running step still runs
    // this frame.
    for (size_t i = 0; i < steps.size(); ++i)
    {
        FrameLoop::Step step = steps[i].step; // a step may remove itself
        step();
    }
}
} // namespace

void FrameLoop::AddStep(FramePhase phase, const void* owner, Step step)
{
    Steps()[static_cast<size_t>(phase)].push_back({owner, std::move(step)});
}

void FrameLoop::RemoveSteps(const void* owner)
{
    // One owner may have steps in several phases, so each list is searched.
    for (auto& steps : Steps())
    {
        std::erase_if(steps, [owner](const Registered& r) { return r.owner == owner; });
    }
}

FramePhase FrameLoop::CurrentPhase()
{
    return currentPhase;
}

void FrameLoop::SetPhaseObserver(PhaseObserver observer)
{
    phaseObserver = observer;
}

void FrameLoop::RunFrame(float realSeconds)
{
    Time::Advance(realSeconds);
    Scene& scene = Scene::Active();
    RunSteps(FramePhase::Input);
    RunSteps(FramePhase::Physics);
    Enter(FramePhase::Update);
    scene.RunStarts();
    scene.RunUpdate();
    RunSteps(FramePhase::Update);
    RunSteps(FramePhase::Routines);
    RunSteps(FramePhase::Tweens);
    RunSteps(FramePhase::Navigation);
    RunSteps(FramePhase::Animation);
    RunSteps(FramePhase::Particles);
    Enter(FramePhase::LateUpdate);
    scene.RunLateUpdate();
    RunSteps(FramePhase::LateUpdate);
    Enter(FramePhase::Destroy);
    scene.FlushDestroyed();
    RunSteps(FramePhase::Destroy);
    RunSteps(FramePhase::Render);
    Enter(FramePhase::Count);
}
