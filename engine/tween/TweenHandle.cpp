/*
 * Looks the record up by slot and serial on every call and changes it in place, so a handle holds
 * no pointer and may outlive its tween. Once the tween has ended the lookup yields null, and
 * setters change nothing but still return the handle for chaining.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenManager.h"

bool TweenHandle::IsActive() const
{
    return TweenManager::Instance().Find(*this) != nullptr;
}

void TweenHandle::Kill(bool complete)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        TweenManager::Instance().Kill(*r, complete);
    }
}

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        r->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        r->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        r->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        // Stored as -1 or at least 1, which Progress relies on for its total time and last loop
        // index; 0 counts as one play.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->yoyo = yoyo;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        // There is one slot, so this replaces an earlier callback, including the one DelayedCall
        // stored.
        r->onComplete = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        r->onUpdate = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::SetOrientToPath(bool orient)
{
    if (TweenManager::Record* r = TweenManager::Instance().Find(*this))
    {
        r->orientToPath = orient;
    }
    return *this;
}
