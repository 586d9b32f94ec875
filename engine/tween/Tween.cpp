/*
 * Turns each request into a pooled record: it checks the target where one is required, has
 * TweenManager create the record and writes the goal values into it through the handle. Nothing
 * moves at that point. The manager's later pass reads the start values and changes the target, so
 * the caller can still chain settings on the returned handle. Kills and queries go straight to the
 * manager.
 */
#include "engine/tween/Tween.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Fadeable.h"
#include "engine/tween/TweenManager.h"

namespace
{
using Kind = TweenManager::Kind;

TweenHandle Start(Kind kind, Transform* target, float duration, const char* what)
{
    if (!target)
    {
        Log::Error(std::string("Tween.") + what + ": no target");
        return {};
    }
    return TweenManager::Instance().Create(kind, target, duration);
}

// Dereferences the lookup unchecked, so the handle must name a running record: use it right after
// Create or behind an IsActive check.
TweenManager::Record& RecordOf(const TweenHandle& handle)
{
    return *TweenManager::Instance().Find(handle);
}
} // namespace

TweenHandle Tween::LocalMove(Transform* target, const glm::vec3& to, float duration)
{
    TweenHandle handle = Start(Kind::LocalMove, target, duration, "LocalMove");
    if (handle.IsActive())
    {
        RecordOf(handle).to = to;
    }
    return handle;
}

TweenHandle Tween::Move(Transform* target, const glm::vec3& to, float duration)
{
    TweenHandle handle = Start(Kind::Move, target, duration, "Move");
    if (handle.IsActive())
    {
        RecordOf(handle).to = to;
    }
    return handle;
}

TweenHandle Tween::Scale(Transform* target, const glm::vec3& to, float duration)
{
    TweenHandle handle = Start(Kind::Scale, target, duration, "Scale");
    if (handle.IsActive())
    {
        RecordOf(handle).to = to;
    }
    return handle;
}

TweenHandle Tween::Scale(Transform* target, float to, float duration)
{
    return Scale(target, glm::vec3(to), duration);
}

TweenHandle Tween::Rotate(Transform* target, const glm::vec3& localEulerDegrees, float duration)
{
    // As a quaternion the goal is one turn by the shorter way: from 0, a goal of 350 degrees about
    // one axis turns 10 degrees back.
    return Rotate(target, EulerAngles::ToQuat(localEulerDegrees), duration);
}

TweenHandle Tween::Rotate(Transform* target, const glm::quat& localRotation, float duration)
{
    TweenHandle handle = Start(Kind::Rotate, target, duration, "Rotate");
    if (handle.IsActive())
    {
        // Spherical interpolation needs unit quaternions, so the goal is brought to length 1
        // before it is stored.
        RecordOf(handle).toRotation = glm::normalize(localRotation);
    }
    return handle;
}

TweenHandle Tween::LookAt(Transform* target, const glm::vec3& worldTarget, float duration)
{
    TweenHandle handle = Start(Kind::LookAt, target, duration, "LookAt");
    if (handle.IsActive())
    {
        // Only the point is kept; StartUp works out the rotation from where the target stands by
        // then.
        RecordOf(handle).lookTarget = worldTarget;
    }
    return handle;
}

TweenHandle Tween::Fade(Component* target, float to, float duration)
{
    // A null target casts to null as well, so one check covers both failures and only the message
    // differs.
    auto* fadeable = dynamic_cast<Fadeable*>(target);
    if (!fadeable)
    {
        Log::Error(target ? "Tween.Fade: " + target->name() + " has nothing to fade"
                          : std::string("Tween.Fade: no target"));
        return {};
    }
    TweenHandle handle = TweenManager::Instance().Create(Kind::Fade, target, duration);
    TweenManager::Record& r = RecordOf(handle);
    // Both pointers are needed: the component serves liveness and kill matching, the Fadeable
    // takes the alpha.
    r.fadeable = fadeable;
    r.to.x = to;
    return handle;
}

TweenHandle Tween::Path(Transform* target, std::vector<glm::vec3> points, float duration, int resolution)
{
    TweenHandle handle = Start(Kind::Path, target, duration, "Path");
    if (handle.IsActive())
    {
        TweenManager::Record& r = RecordOf(handle);
        // Room for the start point the path gains when it starts.
        r.pathPoints.reserve(points.size() + 1);
        // Copied into the record's own storage, so that its capacity stays with the pool.
        r.pathPoints.assign(points.begin(), points.end());
        r.pathResolution = resolution;
    }
    return handle;
}

TweenHandle Tween::Float(Component* owner, float from, float to, float duration,
                         std::function<void(float)> setter)
{
    TweenHandle handle = TweenManager::Instance().Create(Kind::Float, owner, duration);
    TweenManager::Record& r = RecordOf(handle);
    // Given by the caller, because StartUp has nothing to read for this kind.
    r.from.x = from;
    r.to.x = to;
    r.setter = std::move(setter);
    return handle;
}

TweenHandle Tween::DelayedCall(Component* owner, float seconds, std::function<void()> callback)
{
    TweenHandle handle = TweenManager::Instance().Create(Kind::Delay, owner, seconds);
    // This fills the completion slot, so a later OnComplete on the handle replaces the callback.
    // Even with zero seconds it waits for a pass of the manager.
    RecordOf(handle).onComplete = std::move(callback);
    return handle;
}

int Tween::Kill(Component* target, bool complete)
{
    return TweenManager::Instance().KillTarget(target, complete);
}

void Tween::KillAll()
{
    TweenManager::Instance().KillEverything();
}

int Tween::ActiveCount()
{
    return TweenManager::Instance().ActiveCount();
}

bool Tween::IsTweening(const Component* target)
{
    return TweenManager::Instance().IsTweening(target);
}
