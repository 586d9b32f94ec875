/*
 * Turns a screen size in pixels into a canvas size in interface units. Read loads and corrects the
 * settings, and CanvasSize relies on that when it divides by the reference. OnEnable and the
 * per-frame Update only prompt the Canvas on the same object to place itself again, and do nothing
 * when there is none.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(CanvasScaler)

void CanvasScaler::Read(const FieldReader& in)
{
    int mode = 0;
    if (in.GetEnum("screenMatchMode", mode, {"MatchWidthOrHeight", "Expand"}))
    {
        screenMatchMode = static_cast<ScreenMatchMode>(mode);
    }
    in.Get("referenceResolution", referenceResolution);
    float width = 0.0f;
    if (in.Get("referenceWidth", width))
    {
        // Read after referenceResolution, so that it replaces the width and keeps the height.
        referenceResolution.x = width;
    }
    in.Get("matchWidthOrHeight", matchWidthOrHeight);
    in.Get("dynamicPixelsPerUnit", dynamicPixelsPerUnit);
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
    {
        in.ReportError("referenceResolution", "must be above 0");
        referenceResolution = {750.0f, 1334.0f};
    }
    matchWidthOrHeight = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
}

glm::vec2 CanvasScaler::CanvasSize(int screenWidth, int screenHeight) const
{
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    if (screenMatchMode == ScreenMatchMode::Expand)
    {
        const float scale = std::min(w / referenceResolution.x, h / referenceResolution.y);
        return {w / scale, h / scale};
    }
    // A 1500x1334 screen on a 750x1334 reference gives logs 1 and 0; match 0.5 blends them to 0.5,
    // a scale of 1.414 and a canvas of about 1061x943. A side of 0 would make log2 infinite, hence
    // the minimum of 1 pixel.
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    const float scale = std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
    return {w / scale, h / scale};
}

void CanvasScaler::OnEnable()
{
    if (Canvas* canvas = GetComponent<Canvas>())
    {
        canvas->PlaceOnScreen();
    }
}

void CanvasScaler::Update()
{
    if (Canvas* canvas = GetComponent<Canvas>())
    {
        canvas->PlaceOnScreen();
    }
}
