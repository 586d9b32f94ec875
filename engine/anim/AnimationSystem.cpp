#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

#include <algorithm>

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
    if (animator->systemSlot >= 0)
    {
        return;
    }
    animator->systemSlot = static_cast<int>(animators.size());
    animators.push_back(animator);
    ++live;
}

void AnimationSystem::Remove(Animator* animator)
{
    const int slot = animator->systemSlot;
    if (slot < 0 || slot >= static_cast<int>(animators.size()) || animators[slot] != animator)
    {
        return;
    }
    animators[slot] = nullptr;
    animator->systemSlot = -1;
    --live;
}

void AnimationSystem::Step(float deltaTime)
{
    // Evaluating may switch children on or off, which may add or remove animators: index, never iterators.
    for (size_t i = 0; i < animators.size(); ++i)
    {
        if (Animator* animator = animators[i])
        {
            animator->Evaluate(deltaTime);
        }
    }
    if (static_cast<int>(animators.size()) != live)
    {
        std::erase(animators, nullptr);
        for (size_t i = 0; i < animators.size(); ++i)
        {
            animators[i]->systemSlot = static_cast<int>(i);
        }
    }
}
