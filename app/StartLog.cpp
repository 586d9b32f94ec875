#include "StartLog.h"

#include "GameVersion.h"
#include "engine/core/Log.h"
#include "engine/platform/CrashSignals.h"
#include "engine/platform/DataPaths.h"

#include <filesystem>
#include <system_error>

void StartLog::Open(std::string_view mode)
{
    const std::filesystem::path logFile = DataPaths::LogFile();
    std::error_code ec;
    // The crash handler writes no log line: a report newer than the log's last line is one this
    // start has not named yet.
    const auto lastLogged = std::filesystem::last_write_time(logFile, ec);
    const bool hadLog = !ec;
    Log::SetFile(logFile.string());
    Log::Info(GameStartLine(mode));
    const std::filesystem::path dir = DataPaths::LogDir();
    CrashSignals::PruneReports(dir, KeptCrashReports);
    const std::filesystem::path report = CrashSignals::NewestReport(dir);
    if (!report.empty())
    {
        const auto written = std::filesystem::last_write_time(report, ec);
        if (!ec && (!hadLog || written >= lastLogged))
        {
            Log::Warning("The last run crashed; its crash report is " + report.string());
        }
    }
}
