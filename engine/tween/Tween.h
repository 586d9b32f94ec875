// Tween: starts tweens of transforms, alpha and plain numbers; every tween advances once per frame.
#pragma once

#include "engine/tween/TweenHandle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

class Component;
class Transform;

// Every tween starts from the target's value at the moment it starts (after its delay), eases out
// quadratically unless told otherwise and runs on game time unless SetUpdate(true). A tween created
// before the frame's tween phase advances in it; one created during the phase (by a completion) starts
// moving on the next frame. A tween whose target is destroyed stops without completing.
class Tween
{
public:
    static TweenHandle LocalMove(Transform* target, const glm::vec3& to, float duration);
    static TweenHandle Move(Transform* target, const glm::vec3& to, float duration);  // world position
    static TweenHandle Scale(Transform* target, const glm::vec3& to, float duration); // local scale
    static TweenHandle Scale(Transform* target, float to, float duration);
    // Local rotation, by the shortest way, to Euler angles in degrees or to a quaternion.
    static TweenHandle Rotate(Transform* target, const glm::vec3& localEulerDegrees, float duration);
    static TweenHandle Rotate(Transform* target, const glm::quat& localRotation, float duration);
    // Turns the world rotation until forward points at `worldTarget` (world up kept).
    static TweenHandle LookAt(Transform* target, const glm::vec3& worldTarget, float duration);
    // Alpha of a component that is also Fadeable (canvas group, graphic); anything else logs an
    // error and returns an inactive handle.
    static TweenHandle Fade(Component* target, float to, float duration);
    // World position along a Catmull-Rom curve from where the target stands through every point
    // (a first point equal to the start is not repeated), at even speed; `resolution` samples per
    // section measure the curve.
    static TweenHandle Path(Transform* target, std::vector<glm::vec3> points, float duration,
                            int resolution = 10);
    // A number from `from` to `to` handed to `setter` each step (counting texts and the like). The
    // tween ends with `owner` (none: it lives until done or killed).
    static TweenHandle Float(Component* owner, float from, float to, float duration,
                             std::function<void(float)> setter);
    // Calls `callback` after `seconds`, unless `owner` went away first or the handle was killed.
    static TweenHandle DelayedCall(Component* owner, float seconds, std::function<void()> callback);

    // Kills every tween on `target` (its transform tweens, fades, numbers owned by it); returns how
    // many. With `complete`, each jumps to its end and completes.
    static int Kill(Component* target, bool complete = false);
    static int KillAll(Component* target) { return Kill(target); }
    // Kills every tween there is, without completions (scene changes, tests).
    static void KillAll();
    static int ActiveCount();
    static bool IsTweening(const Component* target);
};
