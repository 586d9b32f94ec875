/*
 * Runs routines from their start to their end, one pass per frame. Start resumes a new routine at
 * once; after that Tick resumes those whose wait is over, as judged by Ready from the promise.
 * Ending is done in two steps: Finish marks an entry as done, and Sweep later takes it out of
 * `entries`. Routines may start or stop others, or themselves, while running, so `running` and
 * `depth` put off whatever would pull a coroutine or entry from under the code using it.
 */
#include "engine/routine/RoutineRunner.h"

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

#include <algorithm>

RoutineRunner& RoutineRunner::Instance()
{
    // Never deleted, so it can still be reached while static objects are being destroyed at exit.
    static RoutineRunner* runner = new RoutineRunner();
    return *runner;
}

RoutineRunner::RoutineRunner()
{
    FrameLoop::AddStep(FramePhase::Routines, this, [this] { Tick(); });
}

RoutineHandle RoutineRunner::Start(Routine routine, std::string name, Component* owner)
{
    if (!routine.Valid())
    {
        return {};
    }
    std::unique_ptr<Entry> entry;
    if (spareEntries.empty())
    {
        entry = std::make_unique<Entry>();
    }
    else
    {
        entry = std::move(spareEntries.back());
        spareEntries.pop_back();
        std::string keptName = std::move(entry->name); // its room is reused
        keptName.clear();
        *entry = Entry{};
        entry->name = std::move(keptName);
    }
    entry->id = nextId++;
    entry->name = std::move(name);
    entry->coroutine = routine.Release();
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    // Points at the heap entry, not into the vector, so it holds when routines started during
    // Resume make `entries` grow.
    Entry* started = entry.get();
    entries.push_back(std::move(entry));
    const uint64_t id = started->id;
    Resume(*started);
    Sweep();
    return {id};
}

// Skips entries marked done but not yet swept, so a stopped routine counts as ended at once, also
// for a parent waiting on it.
RoutineRunner::Entry* RoutineRunner::Find(uint64_t id) const
{
    for (const auto& entry : entries)
    {
        if (entry->id == id && !entry->done)
        {
            return entry.get();
        }
    }
    return nullptr;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const
{
    return handle && Find(handle.id) != nullptr;
}

// A coroutine must not be destroyed while it runs. One that stops itself is only marked here, and
// Resume destroys it when control comes back.
void RoutineRunner::Finish(Entry& entry)
{
    entry.done = true;
    if (!entry.running && entry.coroutine)
    {
        entry.coroutine.destroy();
        entry.coroutine = {};
    }
}

void RoutineRunner::Stop(RoutineHandle handle)
{
    if (Entry* entry = handle ? Find(handle.id) : nullptr)
    {
        Finish(*entry);
    }
    Sweep();
}

void RoutineRunner::Stop(const std::string& name)
{
    for (auto& entry : entries)
    {
        if (!entry->done && !name.empty() && entry->name == name)
        {
            Finish(*entry);
        }
    }
    Sweep();
}

void RoutineRunner::StopAll(const Component* owner)
{
    for (auto& entry : entries)
    {
        if (!entry->done && entry->hasOwner && entry->owner.Get() == owner)
        {
            Finish(*entry);
        }
    }
    Sweep();
}

void RoutineRunner::StopAll()
{
    for (auto& entry : entries)
    {
        Finish(*entry);
    }
    Sweep();
}

bool RoutineRunner::Ready(const Entry& entry) const
{
    const Routine::promise_type& promise = entry.coroutine.promise();
    if (Time::frameCount() < promise.notBeforeFrame)
    {
        return false;
    }
    switch (promise.kind)
    {
    case Routine::WaitKind::None:
    case Routine::WaitKind::Frame:
        return true;
    case Routine::WaitKind::GameTime:
        return static_cast<double>(Time::time()) >= promise.until - 1e-6;
    case Routine::WaitKind::RealTime:
        return static_cast<double>(Time::unscaledTime()) >= promise.until - 1e-6;
    case Routine::WaitKind::Condition:
        return !promise.condition || promise.condition();
    case Routine::WaitKind::Child:
        // Ended, stopped and never validly started children all count as over. A parent checked
        // before its child in a pass notices the end one frame later.
        return Find(promise.child) == nullptr;
    }
    return true;
}

void RoutineRunner::Resume(Entry& entry)
{
    if (entry.done || !entry.coroutine)
    {
        return;
    }
    entry.running = true;
    // Counts nested resumes, since a routine can start another from inside its own; Sweep holds
    // off until the outermost returns.
    ++depth;
    entry.coroutine.promise().kind = Routine::WaitKind::None;
    entry.coroutine.resume();
    --depth;
    entry.running = false;
    // `done` may have been set by a Stop during the resume; the coroutine is then destroyed at the
    // wait it reached.
    if (entry.coroutine.done() || entry.done)
    {
        entry.done = true;
        entry.coroutine.destroy();
        entry.coroutine = {};
    }
}

void RoutineRunner::Tick()
{
    // Fixed before the loop: routines started during this pass have already run to their first
    // wait and get their first check next frame.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i)
    {
        Entry& entry = *entries[i];
        if (entry.done)
        {
            continue;
        }
        // Checked before Ready, so a WaitUntil condition is not called for an owner that is gone
        // or inactive.
        if (entry.hasOwner)
        {
            Component* owner = entry.owner.Get();
            if (!owner || owner->IsDestroying() || !owner->gameObject()->activeInHierarchy())
            {
                Finish(entry);
                continue;
            }
        }
        if (Ready(entry))
        {
            Resume(entry);
        }
    }
    Sweep();
}

void RoutineRunner::Sweep()
{
    if (depth > 0)
    {
        return; // entries may be in use further up the stack
    }
    // Finished entries are kept for the next routine: one started per blow or kill allocates nothing.
    auto finished = std::partition(entries.begin(), entries.end(),
                                   [](const std::unique_ptr<Entry>& e) { return !(e->done && !e->running); });
    // std::partition does not promise to keep the order of the remaining entries, so routines must
    // not count on resuming in the order they started. Spares beyond the limit are freed by the
    // erase below.
    for (auto it = finished; it != entries.end(); ++it)
    {
        if (spareEntries.size() < maxSpareEntries)
        {
            spareEntries.push_back(std::move(*it));
        }
    }
    entries.erase(finished, entries.end());
}
