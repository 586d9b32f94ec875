/*
 * Turns the smoothing setting and the driver's renderer string into a sample count with a reason
 * to log. Parse and Name convert between text and mode, and Choose asks IsSoftware only when the
 * mode is Auto.
 */
#include "engine/render/gl/Smoothing.h"

#include <algorithm>
#include <array>
#include <cctype>

std::optional<Smoothing::Mode> Smoothing::Parse(std::string_view text)
{
    if (text == "auto")
    {
        return Mode::Auto;
    }
    if (text == "on")
    {
        return Mode::On;
    }
    if (text == "off")
    {
        return Mode::Off;
    }
    return std::nullopt;
}

const char* Smoothing::Name(Mode mode)
{
    switch (mode)
    {
    case Mode::On:
        return "on";
    case Mode::Off:
        return "off";
    case Mode::Auto:
        break;
    }
    return "auto";
}

// Matches on a lower-case copy and anywhere in the string, so extra text around the name does no
// harm.
bool Smoothing::IsSoftware(std::string_view renderer)
{
    std::string lower(renderer);
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's llvmpipe, softpipe and swr, and the generic software renderers of other stacks.
    constexpr std::array<std::string_view, 5> names = {"llvmpipe", "softpipe", "swr", "software rasterizer",
                                                       "gdi generic"};
    return std::any_of(names.begin(), names.end(),
                       [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

// The order matters: Off wins over everything, and Auto on a software rasteriser comes before the
// driver's limit. Otherwise a `maxSamples` of 8 gives 4, 2 gives 2, and 1 gives 0 even when asked
// for On.
Smoothing::Choice Smoothing::Choose(Mode asked, std::string_view renderer, int maxSamples)
{
    const int offered = std::min(4, maxSamples);
    if (asked == Mode::Off)
    {
        return {0, "off as set"};
    }
    if (asked == Mode::Auto && IsSoftware(renderer))
    {
        return {0, "off: " + std::string(renderer) +
                       " is a software rasteriser, where 4x multisampling doubles the frame's cost "
                       "(smoothing \"on\" turns it back on)"};
    }
    if (offered <= 1)
    {
        return {0, "off: the driver offers no multisampling"};
    }
    return {offered, std::to_string(offered) + "x multisampling" + (asked == Mode::On ? " as set" : "")};
}
