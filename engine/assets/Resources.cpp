#include "engine/assets/Resources.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
std::filesystem::path& RootStorage()
{
    static std::filesystem::path root;
    return root;
}

std::filesystem::path FindDefaultRoot()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        // An installed game: <prefix>/bin/riftguard finds <prefix>/share/riftguard.
        const std::filesystem::path installed =
            (exe.parent_path() / RIFTGUARD_INSTALLED_ASSETS).lexically_normal();
        if (std::filesystem::is_directory(installed / "refdata", ec))
        {
            return installed;
        }
        // A build: the assets folder of the source tree the build folder sits in.
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path())
        {
            std::filesystem::path candidate = dir / "assets";
            if (std::filesystem::is_directory(candidate / "refdata", ec))
            {
                return candidate;
            }
            if (dir == dir.root_path())
            {
                break;
            }
        }
    }
    return std::filesystem::path(RIFTGUARD_SOURCE_DIR) / "assets";
}
} // namespace

void Resources::SetRoot(const std::filesystem::path& dir)
{
    RootStorage() = dir;
}

const std::filesystem::path& Resources::Root()
{
    std::filesystem::path& root = RootStorage();
    if (root.empty())
    {
        root = FindDefaultRoot();
    }
    return root;
}

bool Resources::IsSafePath(std::string_view path)
{
    bool safe = !path.empty() && path.front() != '/' && path.front() != '\\';
    if (safe)
    {
        std::filesystem::path p{std::string(path)};
        for (const auto& part : p)
        {
            if (part == "..")
            {
                safe = false;
                break;
            }
        }
    }
    if (!safe)
    {
        Log::Error("Resources: refused path " + std::string(path));
    }
    return safe;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions)
{
    if (!IsSafePath(path))
    {
        return std::nullopt;
    }
    std::error_code ec;
    for (std::string_view ext : extensions)
    {
        std::filesystem::path file = Root() / (std::string(path) + std::string(ext));
        if (std::filesystem::is_regular_file(file, ec))
        {
            return file;
        }
    }
    return std::nullopt;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path)
{
    std::optional<std::filesystem::path> file = Resolve(path, {".txt", ".json", ""});
    if (!file)
    {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return TextAsset{file->stem().string(), buffer.str()};
}

bool Resources::ReadJson(const std::filesystem::path& file, const std::string& where, nlohmann::json& out)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || out.is_discarded())
    {
        Log::Error(where + "malformed JSON");
        return false;
    }
    return true;
}
