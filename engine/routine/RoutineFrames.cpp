/*
 * Recycles coroutine frames through free lists, one per 64-byte size class, held per thread. Take
 * pops a frame or allocates one, and Give pushes it back; both must get the same size, as it picks
 * the list.
 */
#include "engine/routine/RoutineFrames.h"

#include <array>
#include <new>

namespace
{
constexpr std::size_t classes = RoutineFrames::largest / RoutineFrames::granule;

struct FreeFrame
{
    FreeFrame* next;
};

// One free list per size class; the memory goes back to the heap when the thread ends.
struct FreeLists
{
    std::array<FreeFrame*, classes> heads{};
    std::size_t kept = 0;

    ~FreeLists()
    {
        for (FreeFrame*& head : heads)
        {
            while (head)
            {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
};

thread_local FreeLists lists;

// Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31. A size of 0 would wrap round, so
// callers rule it out first.
std::size_t ClassOf(std::size_t size)
{
    return (size + RoutineFrames::granule - 1) / RoutineFrames::granule - 1;
}
} // namespace

void* RoutineFrames::Take(std::size_t size)
{
    if (size == 0 || size > largest)
    {
        return ::operator new(size);
    }
    const std::size_t sizeClass = ClassOf(size);
    if (FreeFrame* frame = lists.heads[sizeClass])
    {
        lists.heads[sizeClass] = frame->next;
        --lists.kept;
        return frame;
    }
    // Allocates the full class size, 128 bytes for a request of 100, so that a kept frame fits any
    // later request of its class.
    return ::operator new((sizeClass + 1) * granule);
}

void RoutineFrames::Give(void* frame, std::size_t size) noexcept
{
    if (!frame)
    {
        return;
    }
    if (size == 0 || size > largest)
    {
        ::operator delete(frame);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    // The list link is written into the dead frame's own memory, so keeping it needs no further
    // allocation.
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = free;
    ++lists.kept;
}

std::size_t RoutineFrames::Kept()
{
    return lists.kept;
}
