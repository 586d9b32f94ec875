// WindowPlacement: where a window goes on the displays there are: a first window that fits, a
// remembered one that is still reachable.
#pragma once

#include <optional>
#include <vector>

struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

class WindowPlacement
{
public:
    // Room the window manager takes around a window (title bar, borders), which the usable area
    // does not leave out.
    static constexpr int frameWidth = 16;
    static constexpr int frameHeight = 48;

    // The first window: `width` x `height` scaled down (never up), keeping its shape, so that it and
    // its frame fit the usable area, centred in it.
    static WindowRect Fit(int width, int height, const WindowRect& usable);
    // A remembered window on the display that holds its centre (the first display when that one is
    // gone), shrunk to fit it and moved inside it. Nothing when there is no display.
    static std::optional<WindowRect> Clamp(const WindowRect& saved, const std::vector<WindowRect>& usable);
};
