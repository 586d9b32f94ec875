/*
 * Sends each log line to up to three places: a console logger, an optional file and the live
 * captures. Log's methods work on one shared LogState, and Write is the path from text to those
 * outputs. Between HoldFileLines and ReleaseHeldLines, lines meant for the file wait in memory. A
 * LogCapture adds itself to the shared list when built and leaves it when destroyed.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace
{
struct LogState
{
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Not owned: a pointer here stays valid because the capture removes itself in its destructor.
    std::vector<LogCapture*> captures;
    bool consoleOn = true;
    bool holding = false;
    std::vector<LogEntry> held;
};

LogState& State()
{
    static LogState state = []
    {
        LogState s;
        s.console = std::make_shared<spdlog::logger>("riftguard",
                                                     std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("[%H:%M:%S.%e] [%l] %v");
        s.console->set_level(spdlog::level::info);
        return s;
    }();
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}
} // namespace

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& s = State();
    if (s.consoleOn)
    {
        // The text goes in as an argument, so braces in it are not read as format fields.
        s.console->log(ToSpd(level), "{}", text);
    }
    // Lines are held only while a file is open; with none, they are not kept for later.
    if (s.file && s.holding)
    {
        s.held.push_back({level, std::string(text)});
    }
    else if (s.file)
    {
        s.file->log(ToSpd(level), "{}", text);
        // Flushed per line, so the line is handed on even if the program stops soon after.
        s.file->flush();
    }
    for (LogCapture* capture : s.captures)
    {
        capture->entries.push_back({level, std::string(text)});
    }
}

void Log::SetFile(const std::string& path, size_t maxBytes, size_t backups)
{
    LogState& s = State();
    s.file.reset();
    if (path.empty())
    {
        return;
    }
    try
    {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, backups);
        s.file = std::make_shared<spdlog::logger>("riftguard-file", sink);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    }
    catch (const spdlog::spdlog_ex& e)
    {
        // The old file was already dropped and the new one not set, so this warning reaches the
        // console and captures without touching a file.
        Write(LogLevel::Warning, std::string("Log file unavailable: ") + e.what());
    }
}

void Log::HoldFileLines()
{
    State().holding = true;
}

void Log::ReleaseHeldLines(std::string_view firstLine)
{
    LogState& s = State();
    // Cleared before the Write below, or the first line would be queued behind the others instead
    // of coming before them.
    s.holding = false;
    Write(LogLevel::Info, firstLine);
    if (s.file)
    {
        for (const LogEntry& entry : s.held)
        {
            // Goes straight to the file, because Write already gave these lines to the console and
            // captures. They carry the time of release.
            s.file->log(ToSpd(entry.level), "{}", entry.text);
        }
        s.file->flush();
    }
    s.held.clear();
}

void Log::SetConsole(bool on)
{
    State().consoleOn = on;
}

LogCapture::LogCapture()
{
    State().captures.push_back(this);
}

LogCapture::~LogCapture()
{
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text) const
{
    // Whole texts are compared: "Saved" does not match an entry "Saved 3".
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

int LogCapture::Count(std::string_view text) const
{
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

std::string LogCapture::Dump() const
{
    std::string out;
    for (const LogEntry& e : entries)
    {
        // An error with the text "Lost" comes out as "E: Lost".
        out += (e.level == LogLevel::Error ? "E: " : e.level == LogLevel::Warning ? "W: " : "I: ");
        out += e.text;
        out += '\n';
    }
    return out;
}
