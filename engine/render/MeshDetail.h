// MeshDetail: a procedural shape drawn with no more triangles than its size on screen shows.
#pragma once

class Mesh;

// A software rasteriser pays for every triangle on the CPU; an enemy's 768-triangle capsule a few dozen
// pixels wide gives triangles of a pixel or two. The outline of a circle cut into N chords strays
// from the true circle by r * (1 - cos(pi / N)); the shape keeps as many chords as hold that under
// `tolerancePixels`, never more than were authored. Shading uses interpolated normals, so only the
// outline shows the chords.
class MeshDetail
{
public:
    static constexpr float tolerancePixels = 0.3f;

    // `pixelsPerUnit`: the most pixels one unit of the mesh's own space spans on screen among the
    // instances drawn. The mesh itself when it is no procedural shape or needs all its detail.
    static const Mesh* ForScreen(const Mesh& mesh, float pixelsPerUnit);
    // Chords a whole circle of `radiusPixels` needs, unrounded (at least 3).
    static float ChordsNeeded(float radiusPixels);
};
