// DataPaths: where the game keeps its save, log and analytics on this machine.
#pragma once

#include <filesystem>

class DataPaths
{
public:
    // --data DIR, else $RIFTGUARD_DATA, else $XDG_DATA_HOME/riftguard, else ~/.local/share/riftguard.
    static void SetDataDir(const std::filesystem::path& dir);
    static std::filesystem::path DataDir();
    // --save FILE, else $RIFTGUARD_SAVE, else <data dir>/prefs.db.
    static void SetSaveFile(const std::filesystem::path& file);
    static std::filesystem::path SaveFile();
    static std::filesystem::path LogFile() { return DataDir() / "riftguard.log"; }
    static std::filesystem::path AnalyticsFile() { return DataDir() / "analytics.jsonl"; }
};
