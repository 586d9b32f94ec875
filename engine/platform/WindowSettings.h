// WindowSettings: the window's size, place and fullscreen flag, and its smoothing, kept in a small file
// between runs.
#pragma once

#include "engine/platform/WindowPlacement.h"
#include "engine/render/gl/Smoothing.h"

#include <filesystem>
#include <optional>

struct WindowSettings
{
    // The window's place and size while windowed (kept while fullscreen, for the way back).
    WindowRect rect;
    bool fullscreen = false;
    // "smoothing": "auto", "on" or "off"; a missing or unknown value is auto.
    Smoothing::Mode smoothing = Smoothing::Mode::Auto;

    // Nothing when the file is missing; a malformed file logs a warning and gives nothing.
    static std::optional<WindowSettings> Load(const std::filesystem::path& file);
    // False (with a logged warning) when the file cannot be written.
    bool Save(const std::filesystem::path& file) const;
};
