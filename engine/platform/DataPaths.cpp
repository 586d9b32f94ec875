/*
 * Decides where the save, its side files and the logs go. A path given through a setter beats its
 * environment variable, which beats the XDG folder, then one under HOME, then the temporary
 * directory. Results are worked out afresh on each call, so a setter affects only the queries made
 * after it.
 */
#include "engine/platform/DataPaths.h"

#include <cstdlib>

namespace
{
std::filesystem::path explicitDataDir;
std::filesystem::path explicitSaveFile;

std::filesystem::path FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // Unset and empty variables both give an empty path, which the callers take as not given.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// $<xdgVariable>/riftguard, else ~/<homeFallback>/riftguard, else a folder in the temporary directory.
std::filesystem::path XdgDir(const char* xdgVariable, const std::filesystem::path& homeFallback)
{
    if (auto xdg = FromEnv(xdgVariable); !xdg.empty())
    {
        return xdg / "riftguard";
    }
    if (auto home = FromEnv("HOME"); !home.empty())
    {
        return home / homeFallback / "riftguard";
    }
    return std::filesystem::temp_directory_path() / "riftguard";
}

std::filesystem::path NamedDataDir()
{
    return !explicitDataDir.empty() ? explicitDataDir : FromEnv("RIFTGUARD_DATA");
}

std::filesystem::path NamedSaveFile()
{
    return !explicitSaveFile.empty() ? explicitSaveFile : FromEnv("RIFTGUARD_SAVE");
}

// The folder of a save named without a data folder: everything the run writes goes beside it.
std::filesystem::path LoneSaveDir()
{
    // A named data folder wins: the save's own folder then plays no part, even when a save is
    // named too.
    if (!NamedDataDir().empty())
    {
        return {};
    }
    const std::filesystem::path save = NamedSaveFile();
    if (save.empty())
    {
        return {};
    }
    const std::filesystem::path dir = save.parent_path();
    // A bare "game.db" has no parent and gives ".", because an empty result would mean no lone
    // save; "saves/game.db" gives "saves".
    return dir.empty() ? std::filesystem::path(".") : dir;
}
} // namespace

void DataPaths::SetDataDir(const std::filesystem::path& dir)
{
    // An empty path drops the override and lets the environment decide again.
    explicitDataDir = dir;
}

std::filesystem::path DataPaths::DataDir()
{
    if (auto named = NamedDataDir(); !named.empty())
    {
        return named;
    }
    return XdgDir("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

void DataPaths::SetSaveFile(const std::filesystem::path& file)
{
    explicitSaveFile = file;
}

std::filesystem::path DataPaths::SaveFile()
{
    if (auto named = NamedSaveFile(); !named.empty())
    {
        return named;
    }
    return DataDir() / "prefs.db";
}

std::filesystem::path DataPaths::SaveSideDir()
{
    if (auto beside = LoneSaveDir(); !beside.empty())
    {
        return beside;
    }
    return DataDir();
}

std::filesystem::path DataPaths::LogDir()
{
    if (auto named = NamedDataDir(); !named.empty())
    {
        return named;
    }
    if (auto beside = LoneSaveDir(); !beside.empty())
    {
        return beside;
    }
    // With nothing named, logs part from the save's side files: state folder here, data folder
    // there.
    return XdgDir("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}
