// RoutineRunner: the one place where routines live; resumes them once per frame after Update.
#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

#include <memory>
#include <string>
#include <vector>

class Component;

struct RoutineHandle
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineRunner
{
public:
    static RoutineRunner& Instance();

    // Runs the routine at once up to its first wait. With an owner, the routine ends when the owner
    // is destroyed or its object deactivated. `name` lets callers stop it by name.
    RoutineHandle Start(Routine routine, std::string name = {}, Component* owner = nullptr);
    void Stop(RoutineHandle handle);
    void Stop(const std::string& name);
    void StopAll(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return entries.size(); }

    // One resumption pass (the frame loop calls it in the Routines phase).
    void Tick();

private:
    friend struct Routine::promise_type;
    struct Entry
    {
        uint64_t id = 0;
        std::string name;
        std::coroutine_handle<Routine::promise_type> coroutine;
        WeakRef<Component> owner;
        bool hasOwner = false;
        bool running = false;
        bool done = false;
    };

    RoutineRunner();
    bool Ready(const Entry& entry) const;
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Sweep();
    Entry* Find(uint64_t id) const;

    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::unique_ptr<Entry>> spareEntries;
    static constexpr size_t maxSpareEntries = 1024; // a crowd's bursts each run one
    uint64_t nextId = 1;
    int depth = 0;
};
