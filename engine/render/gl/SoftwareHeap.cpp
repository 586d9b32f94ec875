/*
 * Sets glibc's trim threshold to 128 MiB and its top padding to 64 MiB for a software renderer;
 * with other C libraries nothing changes and the line is empty.
 */
#include "engine/render/gl/SoftwareHeap.h"

#include "engine/render/gl/Smoothing.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

std::string SoftwareHeap::KeepForRenderer(std::string_view renderer)
{
    if (!Smoothing::IsSoftware(renderer))
    {
        return {};
    }
#if defined(__GLIBC__)
    if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptBytes)) == 1 &&
        mallopt(M_TOP_PAD, static_cast<int>(growthBytes)) == 1)
    {
        return "Heap: freed memory kept for reuse: " + std::string(renderer) + " draws on the CPU";
    }
#endif
    return {};
}
