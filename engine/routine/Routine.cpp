/*
 * Owns coroutine handles and records what a routine waits for. Each co_await stores its wait in
 * the promise and suspends; RoutineRunner reads those fields later to decide when to resume.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"

#include <exception>

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (handle)
        {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle)
    {
        handle.destroy();
    }
}

// Rethrows to learn the type, then swallows the exception: the coroutine goes on to its final
// suspend and the runner clears it away like a finished one.
void Routine::promise_type::unhandled_exception()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Routine failed: ") + e.what());
    }
    catch (...)
    {
        Log::Error("Routine failed");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds wait)
{
    kind = WaitKind::GameTime;
    until = static_cast<double>(Time::time()) + wait.seconds;
    // One frame ahead, so even a wait of 0 seconds gives up the rest of this frame.
    notBeforeFrame = Time::frameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime wait)
{
    kind = WaitKind::RealTime;
    until = static_cast<double>(Time::unscaledTime()) + wait.seconds;
    notBeforeFrame = Time::frameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    kind = WaitKind::Frame;
    notBeforeFrame = Time::frameCount() + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil wait)
{
    kind = WaitKind::Condition;
    condition = std::move(wait.condition);
    notBeforeFrame = Time::frameCount() + 1;
    return {};
}

// The child runs to its first wait inside Start, before the parent suspends. With no frame limit,
// the parent may resume as soon as the runner no longer finds that id.
std::suspend_always Routine::promise_type::await_transform(Routine childRoutine)
{
    kind = WaitKind::Child;
    child = RoutineRunner::Instance().Start(std::move(childRoutine)).id;
    notBeforeFrame = 0;
    return {};
}
