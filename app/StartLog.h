// StartLog: opens the run's log file with its start line and names a crash report left by an earlier run.
#pragma once

#include <string_view>

class StartLog
{
public:
    // Opens DataPaths::LogFile() (rotated), writes the start line (version, build type, OS, mode)
    // first, then names the newest crash report written since the last run logged anything.
    static void Open(std::string_view mode);

    // Crash reports kept in the log folder; older ones are deleted at start.
    static constexpr size_t KeptCrashReports = 5;
};
