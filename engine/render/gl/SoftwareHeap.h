// SoftwareHeap: keeps the heap's freed memory in the process while a software rasteriser draws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A rasteriser on the CPU (llvmpipe) allocates its bins for every frame and frees them after: with the
// C library's defaults the freed top of the heap goes back to the system each frame and comes back as
// fresh pages to fault in, which cost the drawing thread about a third of its time. Memory kept
// instead is reused by the next frame's bins.
class SoftwareHeap
{
public:
    // Bytes of freed memory at the top of the heap kept before any is given back, and the extra asked
    // of the system each time the heap grows.
    static constexpr size_t keptBytes = size_t{128} << 20;
    static constexpr size_t growthBytes = size_t{64} << 20;

    // For `renderer` (GL_RENDERER): when it names a software rasteriser, sets the heap to keep its
    // freed memory. The start-up log line ("Heap: ...") when something was set, else empty.
    static std::string KeepForRenderer(std::string_view renderer);
};
