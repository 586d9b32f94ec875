// Resources: loads packaged assets by a relative path without extension, below the assets root.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct TextAsset
{
    std::string name; // the file name without folder and extension, e.g. "world"
    std::string text;
};

class Template;
class Sprite;

class Resources
{
public:
    // The folder holding every asset: --assets when given; else <prefix>/share/riftguard for an
    // installed executable in <prefix>/bin; else the assets folder above the executable (a build
    // inside the source tree); else the source tree's.
    static void SetRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& Root();

    // "refdata/world" reads assets/refdata/world.txt (then .json, then the bare name).
    // Missing files give nothing; refused paths log an error and give nothing.
    static std::optional<TextAsset> LoadText(std::string_view path);

    // The file for a relative asset path and one of the extensions, if it exists.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions);

    // Absolute paths, "..", and empty paths are refused with the logged error
    // "Resources: refused path <path>".
    static bool IsSafePath(std::string_view path);

    // The whole file's bytes in one read; false when it cannot be opened or read.
    static bool ReadFile(const std::filesystem::path& file, std::string& out);

    // Reads and parses a JSON file into `out`. A file that cannot be read or parsed logs
    // "<where>malformed JSON" and gives false; `where` names the asset, e.g. "Anim/Hero.json: ".
    static bool ReadJson(const std::filesystem::path& file, const std::string& where, nlohmann::json& out);
    // Parses JSON text into `out`. Malformed text logs "<where>malformed JSON at line L, column C: <why>",
    // and text nested deeper than MaxJsonDepth logs "<where>nested deeper than 128 levels"; both give false.
    static bool ParseJson(std::string_view text, const std::string& where, nlohmann::json& out);
    static constexpr int MaxJsonDepth = 128;
};
