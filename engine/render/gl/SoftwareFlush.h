// SoftwareFlush: hands a software rasteriser the frame in parts, so it shades one while the next is set up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A rasteriser on the CPU (llvmpipe) transforms and bins every triangle on the thread that draws and
// shades only once the scene is flushed: left to itself that is when the frame is shown, so the drawing
// thread sets up the whole frame while the rasteriser threads wait, and then waits while they shade
// it. Flushed in a few parts, the rasterisers shade each part while the next is set up; the picture is
// the same (the parts go to the same target in the same order). Each flush wakes every rasteriser
// thread, which costs the drawing thread about 0.2 ms, so a frame is cut into a few large parts rather
// than many small ones. A GPU is left alone.
class SoftwareFlush
{
public:
    // Parts a frame is cut into on a software rasteriser, and the fewest triangles worth a part.
    static constexpr int defaultParts = 4;
    static constexpr int64_t fewestPartTriangles = 4000;

    // For `renderer` (GL_RENDERER): `defaultParts` when it names a software rasteriser, else 1 (the
    // frame whole).
    static int PartsFor(std::string_view renderer);
    // The start-up log line ("Drawing: ...") when frames are cut into parts, else empty.
    static std::string Describe(std::string_view renderer, int parts);

    // `partsPerFrame` 1 (or less): never flushed. No part is smaller than `fewestTriangles`, nor is a
    // flush made with fewer left to draw.
    explicit SoftwareFlush(int partsPerFrame = 1, int64_t fewestTriangles = fewestPartTriangles)
        : parts(partsPerFrame), fewest(fewestTriangles)
    {
    }
    int Parts() const { return parts; }

    // At the start of a frame of `triangles` in all.
    void StartFrame(int64_t triangles);
    // After each draw of `triangles`: true when the draws since the last flush fill a part and more
    // of the frame is still to come.
    bool AfterDraw(int64_t triangles);

private:
    int parts = 1;
    int64_t fewest = fewestPartTriangles;
    int64_t part = 0; // triangles in this frame's parts; 0: no flushes
    int64_t pending = 0;
    int64_t left = 0; // of the frame, not yet drawn
};
