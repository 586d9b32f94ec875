// SoftwareFlush: hands a software rasteriser the frame in parts, so it shades one while the next is set up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A rasteriser on the CPU (llvmpipe) transforms and bins every triangle on the thread that draws and
// shades only once the scene is flushed: left to itself that is when the frame is shown, so the drawing
// thread sets up the whole frame while the rasteriser threads wait, and then waits while they shade
// it. Flushed every few thousand triangles, the rasterisers shade each part while the next is set up;
// the picture is the same (the parts go to the same target in the same order). A GPU is left alone.
class SoftwareFlush
{
public:
    // Triangles submitted between flushes on a software rasteriser.
    static constexpr int64_t defaultPartTriangles = 8000;

    // For `renderer` (GL_RENDERER): parts of `defaultPartTriangles` when it names a software
    // rasteriser, else none (0).
    static int64_t PartTrianglesFor(std::string_view renderer);
    // The start-up log line ("Drawing: ...") when the frame is flushed in parts, else empty.
    static std::string Describe(std::string_view renderer, int64_t partTriangles);

    // 0 flushes never.
    explicit SoftwareFlush(int64_t partTriangles = 0) : part(partTriangles) {}
    int64_t PartTriangles() const { return part; }

    // At the start of a frame.
    void StartFrame() { pending = 0; }
    // After each draw of `triangles`: true when the draws since the last flush reach a part.
    bool AfterDraw(int64_t triangles);

private:
    int64_t part = 0;
    int64_t pending = 0;
};
