// Routine: a C++20 coroutine that waits in game time, real time or frames, run by RoutineRunner.
#pragma once

#include "engine/routine/RoutineFrames.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

// co_await WaitForSeconds{1.5f}: resumes once 1.5 s of game time have passed (stops while timeScale is 0).
struct WaitForSeconds
{
    float seconds;
};

// co_await WaitForSecondsRealtime{1.5f}: real time, whatever the time scale.
struct WaitForSecondsRealtime
{
    float seconds;
};

// co_await NextFrame{}: resumes on the next frame.
struct NextFrame
{
};

// co_await WaitUntil{[] { return ready; }}: checks once per frame.
struct WaitUntil
{
    std::function<bool()> condition;
};

class Routine
{
public:
    enum class WaitKind
    {
        None,
        Frame,
        GameTime,
        RealTime,
        Condition,
        Child,
    };

    struct promise_type
    {
        WaitKind kind = WaitKind::None;
        double until = 0.0;
        int64_t notBeforeFrame = 0;
        std::function<bool()> condition;
        uint64_t child = 0;

        // Frames are reused: a routine per blow or kill costs no allocation once the game runs.
        static void* operator new(std::size_t size) { return RoutineFrames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept
        {
            RoutineFrames::Give(frame, size);
        }

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
        std::suspend_always await_transform(NextFrame wait);
        std::suspend_always await_transform(WaitUntil wait);
        // Runs a nested routine to its end before going on.
        std::suspend_always await_transform(Routine child);
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    // Hands the coroutine over to the runner.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

private:
    std::coroutine_handle<promise_type> handle;
};
