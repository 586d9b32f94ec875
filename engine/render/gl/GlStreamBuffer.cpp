/*
 * Cycles uploads through the slots: with three, the fourth upload reuses the first one's buffer.
 */
#include "engine/render/gl/GlStreamBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>

GlStreamBuffer::~GlStreamBuffer()
{
    for (uint32_t& buffer : buffers)
    {
        if (buffer != 0)
        {
            glDeleteBuffers(1, &buffer);
        }
    }
}

size_t GlStreamBuffer::Capacity(size_t held, size_t needed)
{
    if (needed <= held)
    {
        return held;
    }
    // From empty, 2000 bytes gives 4096 and 4000 gives 6000; 6001 then gives 9001.
    return std::max<size_t>(needed + needed / 2, 4096);
}

uint32_t GlStreamBuffer::Upload(uint32_t target, const void* data, size_t bytes)
{
    const int slot = next;
    next = (next + 1) % slots;
    if (buffers[slot] == 0)
    {
        glGenBuffers(1, &buffers[slot]);
    }
    current = buffers[slot];
    glBindBuffer(target, current);
    const size_t capacity = Capacity(sizes[slot], bytes);
    // Zero bytes into a new slot allocates nothing, yet the buffer is still created, bound and
    // returned.
    if (capacity != sizes[slot])
    {
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        sizes[slot] = capacity;
        ++allocations;
    }
    if (bytes > 0)
    {
        // Overwrites from the start; bytes past this upload keep older contents.
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
    return current;
}
