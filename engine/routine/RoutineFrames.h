// RoutineFrames: keeps the memory of finished routines' coroutine frames for the next routine of a size.
#pragma once

#include <cstddef>

// A routine started on every blow or kill would otherwise allocate its frame each time. Frames up
// to `largest` bytes are kept per size class on the thread that freed them; bigger ones come from
// the heap. Not for use outside Routine's promise.
namespace RoutineFrames
{
constexpr std::size_t granule = 64;
constexpr std::size_t largest = 2048;

void* Take(std::size_t size);
void Give(void* frame, std::size_t size) noexcept;
// Frames kept for reuse on this thread now (tests).
std::size_t Kept();
} // namespace RoutineFrames
