#include "engine/platform/DataPaths.h"

#include <cstdlib>

namespace
{
std::filesystem::path explicitDataDir;
std::filesystem::path explicitSaveFile;

std::filesystem::path FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}
} // namespace

void DataPaths::SetDataDir(const std::filesystem::path& dir) { explicitDataDir = dir; }

std::filesystem::path DataPaths::DataDir()
{
    if (!explicitDataDir.empty())
    {
        return explicitDataDir;
    }
    if (auto env = FromEnv("RIFTGUARD_DATA"); !env.empty())
    {
        return env;
    }
    if (auto xdg = FromEnv("XDG_DATA_HOME"); !xdg.empty())
    {
        return xdg / "riftguard";
    }
    if (auto home = FromEnv("HOME"); !home.empty())
    {
        return home / ".local" / "share" / "riftguard";
    }
    return std::filesystem::temp_directory_path() / "riftguard";
}

void DataPaths::SetSaveFile(const std::filesystem::path& file) { explicitSaveFile = file; }

std::filesystem::path DataPaths::SaveFile()
{
    if (!explicitSaveFile.empty())
    {
        return explicitSaveFile;
    }
    if (auto env = FromEnv("RIFTGUARD_SAVE"); !env.empty())
    {
        return env;
    }
    return DataDir() / "prefs.db";
}
