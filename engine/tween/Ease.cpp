/*
 * Maps linear progress to eased progress with one closed formula per curve. EaseValue clamps its
 * input first, so the formulas can rely on 0..1, and both bounce curves share one helper, which
 * the In variant uses mirrored in time and value. The InOut curves are two halves that meet at
 * 0.5. No state is kept, so the result depends on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <glm/ext/scalar_constants.hpp>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float backOvershoot = 1.70158f;
constexpr float halfPi = glm::pi<float>() * 0.5f;

// Four parabolas of equal steepness, shifted and raised so that neighbours meet at 1: at t = 2 /
// 2.75 the second piece gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75. A changed constant has
// to keep these joints.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
    {
        return n * t * t;
    }
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float EaseValue(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * halfPi);
    case Ease::OutSine:
        return std::sin(t * halfPi);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(t * glm::pi<float>()));
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
    {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic:
    {
        const float u = 1.0f - t;
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
    {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart:
    {
        const float u = 1.0f - t;
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the start is returned
        // exactly.
        return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f || t >= 1.0f)
        {
            return t;
        }
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                        : 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * t);
    case Ease::InBack:
        // The bracket is negative for small t, which pulls back before the move: t = 0.5 gives
        // 0.25 * (1.35079 - 1.70158), about -0.088.
        return t * t * ((backOvershoot + 1.0f) * t - backOvershoot);
    case Ease::OutBack:
    {
        const float u = t - 1.0f;
        return 1.0f + u * u * ((backOvershoot + 1.0f) * u + backOvershoot);
    }
    case Ease::InOutBack:
    {
        constexpr float s = backOvershoot * 1.525f;
        if (t < 0.5f)
        {
            const float u = 2.0f * t;
            return 0.5f * u * u * ((s + 1.0f) * u - s);
        }
        // Here u runs from -1 to 0; at -1 this half gives 0.5, where the first half ends.
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::OutElastic:
        if (t <= 0.0f || t >= 1.0f)
        {
            return t;
        }
        return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * glm::pi<float>() / 3.0f)) +
               1.0f;
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    }
    return t;
}
