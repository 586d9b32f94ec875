/*
 * Turns a few points into a smooth curve that passes through them. GetTrackPoint has
 * PathControlPointGenerator add an outer point at each end, then calls Interp at even steps of t.
 * The outer points are needed because a section between two points takes its slopes from the
 * neighbours on both sides.
 */
#include "scene/Bezier.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

glm::vec3 Bezier::Interp(const std::vector<glm::vec3>& pos, float t)
{
    const int n = static_cast<int>(pos.size());
    if (n < 4)
    {
        return n > 0 ? pos.front() : glm::vec3(0.0f);
    }
    const int sections = n - 3;
    const float scaled = t * static_cast<float>(sections);
    // Five points make two sections: t = 0.75 scales to 1.5, which is section 1 at u = 0.5. At t =
    // 1 the clamp holds section 1 with u = 1, where the index would otherwise run past the end.
    const int i = std::clamp(static_cast<int>(std::floor(scaled)), 0, n - 4);
    const float u = scaled - static_cast<float>(i);
    const glm::vec3& a = pos[i];
    const glm::vec3& b = pos[i + 1];
    const glm::vec3& c = pos[i + 2];
    const glm::vec3& d = pos[i + 3];
    return 0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                   (3.0f * b - a - 3.0f * c + d) * (u * u * u));
}

std::vector<glm::vec3> Bezier::PathControlPointGenerator(const std::vector<glm::vec3>& path)
{
    const size_t length = path.size();
    std::vector<glm::vec3> result(length + 2, length > 0 ? path.front() : glm::vec3(0.0f));
    std::copy(path.begin(), path.end(), result.begin() + 1);
    if (length < 2)
    {
        return result;
    }
    const glm::vec3 delta = path.front() - path.back();
    // Ends closer than 0.00001 count as the same point, which makes the path a loop.
    if (glm::dot(delta, delta) < 1e-10f)
    {
        result.front() = path[length - 2];
        result.back() = path[1];
    }
    else
    {
        result.front() = path[0] + (path[0] - path[1]);
        result.back() = path[length - 1] + (path[length - 1] - path[length - 2]);
    }
    return result;
}

std::vector<glm::vec3> Bezier::GetTrackPoint(const std::vector<glm::vec3>& track)
{
    if (track.empty())
    {
        return {};
    }
    const std::vector<glm::vec3> controls = PathControlPointGenerator(track);
    const int count = static_cast<int>(track.size()) * baseCount;
    std::vector<glm::vec3> result(count + 1);
    result.front() = track.front();
    for (int k = 1; k < count; ++k)
    {
        result[k] = Interp(controls, static_cast<float>(k) / static_cast<float>(count));
    }
    // Both ends are copied, not computed, so rounding cannot shift them.
    result.back() = track.back();
    return result;
}
