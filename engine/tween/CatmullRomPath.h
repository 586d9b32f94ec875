// CatmullRomPath: a smooth curve through a list of points, walked at constant speed by arc length.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

class CatmullRomPath
{
public:
    // Uniform Catmull-Rom through every point, ends reflected so that the curve starts at the first
    // point and ends at the last. `resolution` samples per section measure the length, so that a
    // tween moves at an even speed whatever the spacing of the points. Keeps its storage between
    // builds (tweens reuse paths frame after frame).
    void Build(const std::vector<glm::vec3>& points, int resolution);

    // The point at `fraction` (0..1) of the curve's length.
    glm::vec3 Evaluate(float fraction) const;
    // The direction of travel at `fraction` (unit length; zero for a degenerate path).
    glm::vec3 Tangent(float fraction) const;
    float Length() const { return cumulative.empty() ? 0.0f : cumulative.back(); }
    const std::vector<glm::vec3>& Points() const { return points; }

private:
    // Section index and its local parameter for a fraction of the length.
    void Locate(float fraction, int& section, float& u) const;
    glm::vec3 PointOnSection(int section, float u) const;
    glm::vec3 DerivativeOnSection(int section, float u) const;

    std::vector<glm::vec3> points;   // the points the curve passes through
    std::vector<glm::vec3> controls; // points plus one reflected control point at each end
    std::vector<float> cumulative;   // arc length at each sample, sections * resolution + 1 values
    int samplesPerSection = 1;
};
