#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

AnimationSystem& AnimationSystem::Instance()
{
    static AnimationSystem* instance = new AnimationSystem(); // lives for the whole run, like the scene
    return *instance;
}

AnimationSystem::AnimationSystem()
{
    FrameLoop::AddStep(FramePhase::Animation, this, [this] { Step(Time::deltaTime()); });
}

void AnimationSystem::Add(Animator* animator)
{
    animators.Add(animator);
}

void AnimationSystem::Expect(Animator* animator)
{
    animators.Expect(animator);
}

void AnimationSystem::Remove(Animator* animator)
{
    animators.Remove(animator);
}

void AnimationSystem::Step(float deltaTime)
{
    // Evaluating may switch children on or off, which may add or remove animators.
    animators.ForEach([deltaTime](Animator& each) { each.Evaluate(deltaTime); });
}
