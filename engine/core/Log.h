// Log: the one game log, with three levels (plain, warning, error), written to stderr and a file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

struct LogEntry
{
    LogLevel level;
    std::string text;
};

class Log
{
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Also write every line to this file (appending); an empty path stops the file. Past maxBytes
    // the file is rotated: riftguard.log becomes riftguard.1.log and so on, keeping `backups` old ones.
    static constexpr size_t DefaultMaxBytes = 1024 * 1024;
    static constexpr size_t DefaultBackups = 3;
    static void SetFile(const std::string& path, size_t maxBytes = DefaultMaxBytes,
                        size_t backups = DefaultBackups);
    // Keeps lines back from the file (stderr and captures still get them at once) until
    // ReleaseHeldLines, which logs `firstLine` and then writes the kept lines after it: a run's
    // log can open with what is only known later (the window's GL renderer).
    static void HoldFileLines();
    static void ReleaseHeldLines(std::string_view firstLine);
    // Silences stderr (the file and the capturing sinks still receive every line).
    static void SetConsole(bool on);
};

// Captures every line logged while it lives; tests assert on exact texts.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    // Texts of all entries, in order (handy in assertion messages).
    std::string Dump() const;
    void Clear() { entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries;
};
