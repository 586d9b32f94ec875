// Bezier: the flight-path maths: a uniform Catmull-Rom spline through points, sampled into a track.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

class Bezier
{
public:
    // Samples taken per input point by GetTrackPoint.
    static inline int baseCount = 5;

    // The point at t (0..1) of the spline whose control points are `pos` (at least four: the curve
    // runs from pos[1] to pos[n-2]). Fewer points give the first one (or the origin when empty).
    static glm::vec3 Interp(const std::vector<glm::vec3>& pos, float t);
    // `path` with an outer control point added at each end: reflected ends, or the loop's
    // neighbours when the path closes on itself.
    static std::vector<glm::vec3> PathControlPointGenerator(const std::vector<glm::vec3>& path);
    // track.size() * baseCount + 1 points of the spline through `track`, from its first point
    // exactly to its last.
    static std::vector<glm::vec3> GetTrackPoint(const std::vector<glm::vec3>& track);
};
