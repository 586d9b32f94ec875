// AnimationSystem: evaluates every enabled animator once per frame in the frame loop's Animation phase.
#pragma once

#include <vector>

class Animator;

class AnimationSystem
{
public:
    static AnimationSystem& Instance();

    // Animators join while enabled on an active object.
    void Add(Animator* animator);
    void Remove(Animator* animator);

    // One frame: each animator advances by the scaled frame time.
    void Step(float deltaTime);
    int Count() const { return live; }

private:
    AnimationSystem();

    std::vector<Animator*> animators; // removed ones leave a null until the next step compacts
    int live = 0;
};
