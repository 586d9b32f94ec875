/*
 * Keeps one unowned pointer to the installed interface; a later install replaces it, and nullptr
 * restores the default plane size.
 */
#include "engine/render/InterfaceSource.h"

#include "engine/input/Screen.h"

#include <algorithm>

namespace
{
InterfaceSource* installed = nullptr;
}

void InterfaceSource::Install(InterfaceSource* source)
{
    installed = source;
}

InterfaceSource* InterfaceSource::Installed()
{
    return installed;
}

glm::vec2 InterfaceSource::CurrentPlaneSize()
{
    return installed ? installed->PlaneSize() : DefaultPlaneSize();
}

glm::vec2 InterfaceSource::DefaultPlaneSize()
{
    constexpr float width = 7.5f;
    // Clamping to 1 avoids dividing by zero; a 1080 by 1920 screen gives 7.5 by about 13.33.
    return {width, width * static_cast<float>(std::max(Screen::height(), 1)) /
                       static_cast<float>(std::max(Screen::width(), 1))};
}
