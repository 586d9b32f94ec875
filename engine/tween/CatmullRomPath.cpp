/*
 * Builds a smooth curve through a list of points and reads it by share of its length, so that even
 * steps in the fraction cover nearly even distances. Build adds a control point at each end and
 * samples the curve into a table of running lengths. Evaluate and Tangent go through Locate, which
 * turns a fraction into a section and a parameter `u` by searching that table, and then apply the
 * cubic or its derivative.
 */
#include "engine/tween/CatmullRomPath.h"

#include <glm/geometric.hpp>

#include <algorithm>

void CatmullRomPath::Build(const std::vector<glm::vec3>& input, int resolution)
{
    points.assign(input.begin(), input.end());
    controls.clear();
    cumulative.clear();
    samplesPerSection = std::max(resolution, 1);
    if (points.empty())
    {
        return;
    }
    // A lone point is doubled, so a path that isn't empty has at least one section, as Locate
    // requires.
    if (points.size() == 1)
    {
        points.push_back(points.front());
    }
    const size_t count = points.size();
    const int sections = static_cast<int>(count) - 1;
    // Sized once: a pooled tween's path keeps its storage, so a path no longer than the last costs
    // nothing to build.
    controls.reserve(count + 2);
    cumulative.reserve(static_cast<size_t>(sections) * static_cast<size_t>(samplesPerSection) + 1);
    // The curve needs a neighbour beyond each end, so the second point is mirrored through the
    // first: 0 and 1 give -1. The last point is treated alike.
    controls.push_back(points[0] + (points[0] - points[1]));
    controls.insert(controls.end(), points.begin(), points.end());
    controls.push_back(points[count - 1] + (points[count - 1] - points[count - 2]));

    cumulative.push_back(0.0f);
    glm::vec3 previous = points[0];
    for (int s = 0; s < sections; ++s)
    {
        // Starts at 1 because u = 0 is the end of the section before, already in the table.
        // Lengths are summed over straight chords, so a higher resolution follows the curve more
        // closely.
        for (int k = 1; k <= samplesPerSection; ++k)
        {
            const glm::vec3 p = PointOnSection(s, static_cast<float>(k) / samplesPerSection);
            cumulative.push_back(cumulative.back() + glm::length(p - previous));
            previous = p;
        }
    }
}

// Runs from `b` at u = 0 to `c` at u = 1; `a` and `d` only shape the bend.
glm::vec3 CatmullRomPath::PointOnSection(int section, float u) const
{
    const glm::vec3& a = controls[section];
    const glm::vec3& b = controls[section + 1];
    const glm::vec3& c = controls[section + 2];
    const glm::vec3& d = controls[section + 3];
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                   (3.0f * b - a - 3.0f * c + d) * u3);
}

glm::vec3 CatmullRomPath::DerivativeOnSection(int section, float u) const
{
    const glm::vec3& a = controls[section];
    const glm::vec3& b = controls[section + 1];
    const glm::vec3& c = controls[section + 2];
    const glm::vec3& d = controls[section + 3];
    return 0.5f * ((c - a) + 2.0f * (2.0f * a - 5.0f * b + 4.0f * c - d) * u +
                   3.0f * (3.0f * b - a - 3.0f * c + d) * u * u);
}

// Needs at least one section. The search starts at the second sample, so there is always one
// before it to interpolate from.
void CatmullRomPath::Locate(float fraction, int& section, float& u) const
{
    const int sections = static_cast<int>(points.size()) - 1;
    const float total = Length();
    if (total <= 0.0f)
    {
        // Every point in one place: walk the parameter instead of the length.
        const float t = std::clamp(fraction, 0.0f, 1.0f) * sections;
        // A fraction of 1 gives t equal to `sections`; the cap keeps it in the last section with u
        // = 1.
        section = std::min(static_cast<int>(t), sections - 1);
        u = t - section;
        return;
    }
    const float target = std::clamp(fraction, 0.0f, 1.0f) * total;
    // First sample at or beyond the target length.
    auto it = std::lower_bound(cumulative.begin() + 1, cumulative.end(), target);
    if (it == cumulative.end())
    {
        --it;
    }
    const int sample = static_cast<int>(it - cumulative.begin());
    const float before = cumulative[sample - 1];
    const float span = *it - before;
    const float within = span > 0.0f ? (target - before) / span : 0.0f;
    // With lengths 0, 1, 3 for one section of two samples, fraction 0.5 seeks 1.5: sample 2, a
    // quarter of the way from 1 to 3, so t = (1 + 0.25) / 2 = 0.625.
    const float t = (static_cast<float>(sample - 1) + within) / samplesPerSection;
    section = std::min(static_cast<int>(t), sections - 1);
    u = t - section;
}

glm::vec3 CatmullRomPath::Evaluate(float fraction) const
{
    if (points.empty())
    {
        return glm::vec3(0.0f);
    }
    // Both ends return the given points themselves, free of rounding from the table and the cubic.
    if (fraction >= 1.0f)
    {
        return points.back();
    }
    if (fraction <= 0.0f)
    {
        return points.front();
    }
    int section = 0;
    float u = 0.0f;
    Locate(fraction, section, u);
    return PointOnSection(section, u);
}

glm::vec3 CatmullRomPath::Tangent(float fraction) const
{
    if (points.size() < 2)
    {
        return glm::vec3(0.0f);
    }
    int section = 0;
    float u = 0.0f;
    Locate(fraction, section, u);
    const glm::vec3 d = DerivativeOnSection(section, u);
    const float length = glm::length(d);
    // Where the curve stands still there is no direction, and callers get a zero vector instead of
    // a division by almost nothing.
    return length > 1e-6f ? d / length : glm::vec3(0.0f);
}
