// TweenHandle: a caller's grip on one running tween, for easing, callbacks, loops and killing.
#pragma once

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

class TweenHandle
{
public:
    TweenHandle() = default;

    // True while the tween runs (or waits out its delay); false once it completed, was killed or
    // its target went away. A default handle is never active.
    bool IsActive() const;
    // Stops the tween. With `complete`, it first jumps to its end value and calls its completion
    // (once); without, the completion is never called.
    void Kill(bool complete = false);

    // Setters apply to a live tween and are ignored on an inactive handle; they chain.
    TweenHandle& SetEase(Ease ease);
    // Unscaled tweens advance in real time, so they keep running while Time::timeScale is 0.
    TweenHandle& SetUpdate(bool unscaled);
    // Seconds (in the tween's own time base) before the tween starts and reads its start value.
    TweenHandle& SetDelay(float seconds);
    // Plays `loops` times in all (-1: forever); with `yoyo` every other loop runs backwards.
    TweenHandle& SetLoops(int loops, bool yoyo = false);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Called after every step that changed the value.
    TweenHandle& OnUpdate(std::function<void()> callback);
    // Path tweens only: turns the target's forward along the direction of travel.
    TweenHandle& SetOrientToPath(bool orient);

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    TweenHandle(uint32_t slot, uint32_t generation) : index(slot), serial(generation) {}

    uint32_t index = 0;
    uint32_t serial = 0; // 0 never names a tween
};
