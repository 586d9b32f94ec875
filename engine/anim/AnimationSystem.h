// AnimationSystem: evaluates every enabled animator once per frame in the frame loop's Animation phase.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/SlotRegistry.h"

class AnimationSystem
{
public:
    static AnimationSystem& Instance();

    // Animators join while enabled on an active object.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    // An animator on a parked copy, made ready to join later: its room in the list is made now.
    void Expect(Animator* animator);

    // One frame: each animator advances by the scaled frame time.
    void Step(float deltaTime);
    int Count() const { return animators.Count(); }

private:
    AnimationSystem();

    SlotRegistry<Animator, &Animator::systemSlot> animators;
};
