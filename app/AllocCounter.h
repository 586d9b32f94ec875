// AllocCounter: counts heap allocations of the whole process, for the frame benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AllocCounter
{
// Allocations made since the program started (operator new of every form).
uint64_t Count();

// While tracing, every allocation's call stack is kept (grouped by stack, counted), so a benchmark
// can say where its frames allocate. The table is made when tracing starts; the hook itself never
// allocates, and stacks past the table's room are only counted.
constexpr int MaxTraceDepth = 48;
struct TracedStack
{
    uint64_t count = 0;
    int depth = 0;
    void* frames[MaxTraceDepth] = {};
};
void StartTracing();
void StopTracing();
// The stacks seen while tracing, most frequent first, and the allocations no slot was left for.
std::vector<TracedStack> TracedStacks();
uint64_t UntracedAllocations();
} // namespace AllocCounter
