// DataPaths: where the game keeps its save, analytics, log and crash reports on this machine.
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
    // The folder the save's company lives in (analytics, the instance lock): the data folder, or
    // the folder of a save named on its own.
    static std::filesystem::path SaveSideDir();
    static std::filesystem::path AnalyticsFile() { return SaveSideDir() / "analytics.jsonl"; }
    // The log and crash reports: the data folder when one was named, beside a save named on its
    // own, else $XDG_STATE_HOME/riftguard (default ~/.local/state/riftguard).
    static std::filesystem::path LogDir();
    static std::filesystem::path LogFile() { return LogDir() / "riftguard.log"; }
};
