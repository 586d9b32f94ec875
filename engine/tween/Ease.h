// Ease: the easing curves a tween can follow, and their evaluation.
#pragma once

enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad, // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    InBounce,
    OutBounce,
};

// The eased progress for linear progress t in [0, 1]; 0 maps to 0 and 1 to 1. Back and elastic
// curves leave [0, 1] on the way (they overshoot on purpose).
float EaseValue(Ease ease, float t);
