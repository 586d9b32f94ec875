#include "engine/render/gl/SoftwareFlush.h"

#include "engine/render/gl/Smoothing.h"

#include <algorithm>

int SoftwareFlush::PartsFor(std::string_view renderer)
{
    return Smoothing::IsSoftware(renderer) ? defaultParts : 1;
}

std::string SoftwareFlush::Describe(std::string_view renderer, int parts)
{
    if (parts <= 1)
    {
        return {};
    }
    return "Drawing: each frame flushed in " + std::to_string(parts) + " parts: " + std::string(renderer) +
           " shades one part while the next is set up";
}

void SoftwareFlush::StartFrame(int64_t triangles)
{
    pending = 0;
    left = triangles;
    part = parts > 1 ? std::max(fewest, (triangles + parts - 1) / parts) : 0;
}

bool SoftwareFlush::AfterDraw(int64_t triangles)
{
    left -= triangles;
    if (part <= 0)
    {
        return false;
    }
    pending += triangles;
    // The frame's last part goes when the frame is shown; a flush for a last few triangles would only
    // cost the wake-up.
    if (pending < part || left < fewest)
    {
        return false;
    }
    pending = 0;
    return true;
}
