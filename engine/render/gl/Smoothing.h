// Smoothing: whether the GL back end draws multisampled, chosen from the player's setting and the driver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Smoothing
{
public:
    enum class Mode
    {
        Auto, // on, except on a software rasteriser, where multisampling doubles the frame's cost
        On,
        Off,
    };

    struct Choice
    {
        int samples = 0;    // 0: drawn straight, without multisampling
        std::string reason; // for the start-up log line
    };

    // "auto", "on", "off"; nothing for anything else.
    static std::optional<Mode> Parse(std::string_view text);
    static const char* Name(Mode mode);
    // A renderer string (GL_RENDERER) that names a rasteriser running on the CPU.
    static bool IsSoftware(std::string_view renderer);
    // At most 4 samples, and no more than the driver offers (`maxSamples`).
    static Choice Choose(Mode asked, std::string_view renderer, int maxSamples);
};
