// MeshDetail: a procedural shape drawn with no more triangles than its size on screen shows.
#pragma once

class Mesh;

// A software rasteriser pays for every triangle on the CPU; an enemy's 768-triangle capsule a few dozen
// pixels wide gives triangles of a pixel or two. The outline of a circle cut into N chords strays
// from the true circle by r * (1 - cos(pi / N)); the shape keeps as many chords as hold that under
// the tolerance, never more than were authored. Shading uses interpolated normals, so only the
// outline shows the chords.
class MeshDetail
{
public:
    // A multisampled frame shows where an edge crosses a pixel, so the outline keeps within a third
    // of a pixel. Without multisampling a pixel is filled or not by its centre: every edge already
    // lands anywhere within half a pixel, and an outline within that shows no more than the pixel
    // grid does.
    static constexpr float tolerancePixelsSmoothed = 0.3f;
    static constexpr float tolerancePixelsStepped = 0.5f;
    static constexpr float TolerancePixels(bool multisampled)
    {
        return multisampled ? tolerancePixelsSmoothed : tolerancePixelsStepped;
    }

    // `pixelsPerUnit`: the most pixels one unit of the mesh's own space spans on screen among the
    // instances drawn. The mesh itself when it is no procedural shape or needs all its detail.
    static const Mesh* ForScreen(const Mesh& mesh, float pixelsPerUnit, float tolerancePixels);
    // Chords a whole circle of `radiusPixels` needs to stray at most `tolerancePixels` from it,
    // unrounded (at least 3).
    static float ChordsNeeded(float radiusPixels, float tolerancePixels);
};
