#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Holds(const WindowRect& area, int x, int y)
{
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

// The top left that keeps `size` inside `area` along one axis, as near to `at` as it can.
int Inside(int at, int size, int areaStart, int areaSize)
{
    return std::clamp(at, areaStart, std::max(areaStart, areaStart + areaSize - size));
}
} // namespace

WindowRect WindowPlacement::Fit(int width, int height, const WindowRect& usable)
{
    const int roomW = std::max(1, usable.width - frameWidth);
    const int roomH = std::max(1, usable.height - frameHeight);
    const double scale =
        std::min({1.0, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    WindowRect rect;
    rect.width = std::max(1, static_cast<int>(std::floor(width * scale)));
    rect.height = std::max(1, static_cast<int>(std::floor(height * scale)));
    rect.x = usable.x + (usable.width - rect.width) / 2;
    // The frame's top edge lies above the window: centre the framed window.
    rect.y = usable.y + (usable.height - rect.height - frameHeight) / 2 + frameHeight - frameWidth / 2;
    rect.y = Inside(rect.y, rect.height, usable.y, usable.height);
    return rect;
}

std::optional<WindowRect> WindowPlacement::Clamp(const WindowRect& saved,
                                                 const std::vector<WindowRect>& usable)
{
    if (usable.empty())
    {
        return std::nullopt;
    }
    const int cx = saved.x + saved.width / 2;
    const int cy = saved.y + saved.height / 2;
    const auto home =
        std::find_if(usable.begin(), usable.end(), [&](const WindowRect& d) { return Holds(d, cx, cy); });
    const WindowRect& display = home == usable.end() ? usable.front() : *home;
    if (home == usable.end())
    {
        // Its display is gone: the first one gets it, fitted as a first window would be.
        return Fit(std::max(1, saved.width), std::max(1, saved.height), display);
    }
    WindowRect rect = saved;
    rect.width = std::clamp(saved.width, 1, std::max(1, display.width - frameWidth));
    rect.height = std::clamp(saved.height, 1, std::max(1, display.height - frameHeight));
    rect.x = Inside(saved.x, rect.width, display.x, display.width);
    rect.y = Inside(saved.y, rect.height, display.y, display.height);
    return rect;
}
