// GlStreamBuffer: data rewritten every frame (instances, the vertex stream) into storage kept from
// frame to frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A few buffers taken in turn, so a frame never writes into the one the frame before may still be
// drawing from; each keeps its storage and grows only when a frame needs more. Orphaning (fresh
// storage every frame) would make a software driver allocate, fault in and free the whole buffer
// every frame.
class GlStreamBuffer
{
public:
    static constexpr int slots = 3;

    GlStreamBuffer() = default;
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    // Writes `bytes` into the next buffer (bound to `target` afterwards) and returns it.
    uint32_t Upload(uint32_t target, const void* data, size_t bytes);
    // The buffer the last Upload wrote (0 before the first).
    uint32_t Current() const { return current; }
    // Times storage was (re)made, over all slots.
    int Allocations() const { return allocations; }
    // Storage for `needed` bytes when a slot holds `held`: `held` when it is enough, else room to
    // grow by half again, so slowly growing frames do not reallocate every time.
    static size_t Capacity(size_t held, size_t needed);

private:
    uint32_t buffers[slots] = {0, 0, 0};
    size_t sizes[slots] = {0, 0, 0};
    int next = 0;
    uint32_t current = 0;
    int allocations = 0;
};
