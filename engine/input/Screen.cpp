/*
 * Stores a new surface size and counts the change.
 */
#include "engine/input/Screen.h"

void Screen::SetSize(int widthPixels, int heightPixels)
{
    // Non-positive or repeated sizes change nothing: 450 by 800 at start leaves the version at 0.
    if (widthPixels <= 0 || heightPixels <= 0 || (widthPixels == pixelWidth && heightPixels == pixelHeight))
    {
        return;
    }
    pixelWidth = widthPixels;
    pixelHeight = heightPixels;
    ++sizeVersion;
}
