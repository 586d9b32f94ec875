// AllocCounter: counts heap allocations of the whole process, for the frame benchmark.
#pragma once

#include <cstdint>

namespace AllocCounter
{
// Allocations made since the program started (operator new of every form).
uint64_t Count();
} // namespace AllocCounter
