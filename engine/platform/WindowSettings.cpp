/*
 * Reads and writes the window's place, size, fullscreen flag and smoothing as a small JSON object.
 * Load accepts the geometry and the flag only as a whole and gives nothing otherwise, while a bad
 * smoothing value costs just that setting. Save writes the same keys that Load looks for, so the
 * two must change together.
 */
#include "engine/platform/WindowSettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

std::optional<WindowSettings> WindowSettings::Load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
    {
        return std::nullopt;
    }
    // With exceptions off, broken text gives a discarded value that is no object, so `whole` turns
    // it down below.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    const auto whole = [&json](const char* key)
    { return json.is_object() && json.contains(key) && json[key].is_number_integer(); };
    if (!whole("x") || !whole("y") || !whole("width") || !whole("height") || !json.contains("fullscreen") ||
        !json["fullscreen"].is_boolean())
    {
        Log::Warning("Window settings in " + file.string() + " cannot be read; the window opens as new");
        return std::nullopt;
    }
    WindowSettings settings;
    settings.rect = {json["x"].get<int>(), json["y"].get<int>(), json["width"].get<int>(),
                     json["height"].get<int>()};
    settings.fullscreen = json["fullscreen"].get<bool>();
    // A file without the key keeps the default and logs nothing.
    if (json.contains("smoothing"))
    {
        const std::optional<Smoothing::Mode> mode =
            json["smoothing"].is_string() ? Smoothing::Parse(json["smoothing"].get<std::string>())
                                          : std::nullopt;
        if (mode)
        {
            settings.smoothing = *mode;
        }
        else
        {
            Log::Warning("Window settings in " + file.string() +
                         ": \"smoothing\" is not auto, on or off; smoothing is auto");
        }
    }
    // Both bounds are allowed: 64 and 16384 pass, 63 and 16385 do not. The position is not checked
    // here.
    if (settings.rect.width < 64 || settings.rect.height < 64 || settings.rect.width > 16384 ||
        settings.rect.height > 16384)
    {
        Log::Warning("Window settings in " + file.string() + " hold no usable size; the window opens as new");
        return std::nullopt;
    }
    return settings;
}

bool WindowSettings::Save(const std::filesystem::path& file) const
{
    const nlohmann::json json = {{"x", rect.x},
                                 {"y", rect.y},
                                 {"width", rect.width},
                                 {"height", rect.height},
                                 {"fullscreen", fullscreen},
                                 {"smoothing", Smoothing::Name(smoothing)}};
    // Written aside and renamed, so a kill mid-write never leaves half a file.
    const std::filesystem::path temp = file.string() + ".new";
    {
        // The enclosing block closes the stream before the rename, so buffered text is flushed
        // first.
        std::ofstream out(temp, std::ios::trunc);
        if (!(out << json.dump(1) << '\n'))
        {
            Log::Warning("Window settings cannot be written to " + file.string());
            return false;
        }
    }
    // The error code overload reports a failed rename without throwing; `file` then keeps its
    // earlier content.
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec)
    {
        Log::Warning("Window settings cannot be written to " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}
