#include "engine/render/gl/SoftwareFlush.h"

#include "engine/render/gl/Smoothing.h"

int64_t SoftwareFlush::PartTrianglesFor(std::string_view renderer)
{
    return Smoothing::IsSoftware(renderer) ? defaultPartTriangles : 0;
}

std::string SoftwareFlush::Describe(std::string_view renderer, int64_t partTriangles)
{
    if (partTriangles <= 0)
    {
        return {};
    }
    return "Drawing: flushed every " + std::to_string(partTriangles) +
           " triangles: " + std::string(renderer) + " shades one part while the next is set up";
}

bool SoftwareFlush::AfterDraw(int64_t triangles)
{
    if (part <= 0)
    {
        return false;
    }
    pending += triangles;
    if (pending < part)
    {
        return false;
    }
    pending = 0;
    return true;
}
