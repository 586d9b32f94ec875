// StartLog: opens the run's log file with its start line and names a crash report left by an earlier run.
#pragma once

#include <string>
#include <string_view>

class StartLog
{
public:
    // Opens DataPaths::LogFile() (rotated). A headless run's start line (version, build type, OS,
    // mode) is written at once; a windowed run's waits for WindowOpened, which adds the GL
    // renderer, and the lines logged meanwhile follow it in the file.
    explicit StartLog(bool windowed);
    // Writes a start line still waiting (without a renderer: no window opened).
    ~StartLog();
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;

    void WindowOpened(std::string_view glVersion, std::string_view renderer);

    // Crash reports kept in the log folder; older ones are deleted at start.
    static constexpr size_t KeptCrashReports = 5;

private:
    void Begin(const std::string& startLine);
    void NameCrashReport();

    bool waiting = false;
    bool crashedLastTime = false;
    std::string crashReport;
};
