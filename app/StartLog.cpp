/*
 * Opens a run's log and works out whether an earlier run left a crash report behind. The
 * constructor reads the old log's time stamp before Log::SetFile touches the file, since that time
 * is what a report is compared with. A headless run then goes straight to Begin, while a windowed
 * one holds its lines until WindowOpened or, failing that, the destructor. Begin puts the start
 * line first and the crash warning right after it.
 */
#include "StartLog.h"

#include "GameVersion.h"
#include "engine/core/Log.h"
#include "engine/platform/CrashSignals.h"
#include "engine/platform/DataPaths.h"

#include <filesystem>
#include <system_error>

StartLog::StartLog(bool windowed)
{
    const std::filesystem::path logFile = DataPaths::LogFile();
    const std::filesystem::path dir = DataPaths::LogDir();
    std::error_code ec;
    // The crash handler writes no log line: a report newer than the log's last line is one no
    // start has named yet.
    const auto lastLogged = std::filesystem::last_write_time(logFile, ec);
    const bool hadLog = !ec;
    CrashSignals::PruneReports(dir, KeptCrashReports);
    const std::filesystem::path report = CrashSignals::NewestReport(dir);
    if (!report.empty())
    {
        const auto written = std::filesystem::last_write_time(report, ec);
        // With no earlier log, a report whose time can be read counts as unnamed; equal times
        // count too, so coarse file clocks lose no crash.
        crashedLastTime = !ec && (!hadLog || written >= lastLogged);
        crashReport = report.string();
    }
    Log::SetFile(logFile.string());
    if (windowed)
    {
        waiting = true;
        Log::HoldFileLines();
    }
    else
    {
        Begin(GameStartLine("headless"));
    }
}

StartLog::~StartLog()
{
    if (waiting)
    {
        Begin(GameStartLine("windowed"));
    }
}

void StartLog::WindowOpened(std::string_view glVersion, std::string_view renderer)
{
    if (waiting)
    {
        Begin(GameStartLine("windowed, OpenGL " + std::string(glVersion) + " on " + std::string(renderer)));
    }
}

void StartLog::Begin(const std::string& startLine)
{
    if (waiting)
    {
        waiting = false;
        Log::ReleaseHeldLines(startLine);
    }
    else
    {
        Log::Info(startLine);
    }
    NameCrashReport();
}

void StartLog::NameCrashReport()
{
    if (crashedLastTime)
    {
        Log::Warning("The last run crashed; its crash report is " + crashReport);
    }
}
