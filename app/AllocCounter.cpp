/*
 * Replaces the global operator new and delete so that heap allocations made through them are
 * counted, and groups them by call stack while tracing is on. The throwing forms go through
 * Allocate or AllocateAligned, the nothrow forms call malloc themselves, and both paths pass
 * CountOne, which calls Trace only while the tracing flag is set. Trace files the stack in a fixed
 * table guarded by a spin lock. The table lives until the process ends, so a second StartTracing
 * adds to the earlier counts. Read the results after StopTracing, because the readers do not take
 * the lock.
 */
#include "AllocCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// Only the executable replaces the global allocation functions; the libraries and tests keep the
// standard ones.
namespace
{
// Relaxed order is enough for this counter: it has to lose no increment, but no other data is
// published through it.
std::atomic<uint64_t> allocations{0};

// The trace: an open-addressed table of stacks, made with malloc when tracing starts.
constexpr size_t traceSlots = 1 << 14;
std::atomic<bool> tracing{false};
// Guards the table and the untraced count inside the hook. It is not recursive, so nothing that
// allocates may run while it is held.
std::atomic_flag traceLock = ATOMIC_FLAG_INIT;
AllocCounter::TracedStack* traceTable = nullptr;
uint64_t untraced = 0;
// One flag per thread: an allocation made inside Trace returns early on its own thread, while
// other threads go on being traced.
thread_local bool inTrace = false;

// The hook's own frames (Trace, CountOne) are left out of a stack; the allocation functions that
// called it are left to whoever prints the stack.
constexpr int hookFrames = 2;

// Mixes the frames in order, so the same addresses in another order normally give another hash.
// The hash only picks the first slot to try; Trace compares the frames themselves, so a collision
// costs extra probes and never merges two stacks.
size_t HashStack(void* const* frames, int depth)
{
    size_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
    {
        hash = (hash ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    }
    return hash;
}

// Must stay out of line, like CountOne: hookFrames counts one real frame for each, and inlining
// either would cut a caller's frame from the stack.
[[gnu::noinline]] void Trace()
{
    // backtrace() may allocate the first time it loads the unwinder: that allocation is not traced.
    if (inTrace)
    {
        return;
    }
    inTrace = true;
    void* frames[AllocCounter::MaxTraceDepth + hookFrames];
    const int total = backtrace(frames, AllocCounter::MaxTraceDepth + hookFrames);
    // With 10 frames captured, depth is 8 and the stack starts at frames[2]. A capture of two
    // frames or fewer gives depth 0, which is filed as a stack of its own.
    const int depth = std::max(total - hookFrames, 0);
    void* const* stack = frames + (total - depth);
    while (traceLock.test_and_set(std::memory_order_acquire))
    {
    }
    if (traceTable)
    {
        // The mask replaces a modulo and works only because traceSlots is a power of two.
        size_t slot = HashStack(stack, depth) & (traceSlots - 1);
        bool placed = false;
        // Linear probing that wraps at the end of the table. Slots are never freed, so the first
        // one with count 0 proves the stack is not stored further on.
        for (size_t probe = 0; probe < traceSlots && !placed; ++probe, slot = (slot + 1) & (traceSlots - 1))
        {
            AllocCounter::TracedStack& entry = traceTable[slot];
            // Claiming a free slot only fills it in; the comparison below then matches and raises
            // its count from 0 to 1.
            if (entry.count == 0)
            {
                entry.depth = depth;
                std::memcpy(entry.frames, stack, sizeof(void*) * static_cast<size_t>(depth));
            }
            if (entry.depth == depth && std::memcmp(entry.frames, stack, sizeof(void*) * depth) == 0)
            {
                ++entry.count;
                placed = true;
            }
        }
        untraced += placed ? 0 : 1;
    }
    traceLock.clear(std::memory_order_release);
    inTrace = false;
}

[[gnu::noinline]] void CountOne()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed))
    {
        Trace();
    }
}

// Zero bytes are requested as one, since malloc(0) may return null and would then look like a
// failure. The count goes up before malloc, so a failed request is counted too.
void* Allocate(std::size_t size)
{
    CountOne();
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    CountOne();
    const std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become 128,
    // and 0 bytes become one full alignment unit.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded))
    {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

uint64_t AllocCounter::Count()
{
    return allocations.load(std::memory_order_relaxed);
}

void AllocCounter::StartTracing()
{
    void* warmUp[4];
    backtrace(warmUp, 4); // loads the unwinder now, outside the hook
    while (traceLock.test_and_set(std::memory_order_acquire))
    {
    }
    if (!traceTable)
    {
        // calloc bypasses the counted operators, and its zeroed memory marks each slot as free
        // through count 0. If it fails, tracing stays off.
        traceTable = static_cast<TracedStack*>(std::calloc(traceSlots, sizeof(TracedStack)));
    }
    traceLock.clear(std::memory_order_release);
    tracing.store(traceTable != nullptr, std::memory_order_relaxed);
}

void AllocCounter::StopTracing()
{
    tracing.store(false, std::memory_order_relaxed);
}

// Call it with tracing stopped: growing the vector goes through operator new, which would
// otherwise add stacks to the table being read.
std::vector<AllocCounter::TracedStack> AllocCounter::TracedStacks()
{
    std::vector<TracedStack> stacks;
    if (!traceTable)
    {
        return stacks;
    }
    for (size_t i = 0; i < traceSlots; ++i)
    {
        if (traceTable[i].count > 0)
        {
            stacks.push_back(traceTable[i]);
        }
    }
    std::sort(stacks.begin(), stacks.end(),
              [](const TracedStack& a, const TracedStack& b) { return a.count > b.count; });
    return stacks;
}

uint64_t AllocCounter::UntracedAllocations()
{
    return untraced;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return AllocateAligned(size, align);
}
// The nothrow forms count like the others but hand back null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    CountOne();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    CountOne();
    return std::malloc(size == 0 ? 1 : size);
}
// malloc and aligned_alloc memory are both released with free, so every form of delete can ignore
// the size and alignment it is given.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
