#include "engine/platform/CrashSignals.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
// Everything the handler needs is prepared at install time: it may not allocate or lock.
constexpr size_t pathCapacity = 4096;
char reportPrefix[pathCapacity]; // "<dir>/crash-"
char productText[256];
volatile std::sig_atomic_t handling = 0;
bool installed = false;
std::vector<char> alternateStack;

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV (segmentation fault)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    default:
        return "fatal signal";
    }
}

void WriteText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0)
    {
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
        {
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Appends `value` as `width` zero-padded digits.
char* PutNumber(char* out, long value, int width)
{
    for (int i = width - 1; i >= 0; --i)
    {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "YYYYMMDD-HHMMSS" in UTC from the seconds since 1970 (days to a civil date without gmtime,
// which is not async-signal-safe).
char* PutUtcStamp(char* out, long seconds)
{
    long days = seconds / 86400;
    const long inDay = seconds % 86400;
    days += 719468;
    const long era = days / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = PutNumber(out, year, 4);
    out = PutNumber(out, month, 2);
    out = PutNumber(out, day, 2);
    *out++ = '-';
    out = PutNumber(out, inDay / 3600, 2);
    out = PutNumber(out, inDay / 60 % 60, 2);
    return PutNumber(out, inDay % 60, 2);
}

void WriteReport(int signal)
{
    char path[pathCapacity + 32];
    const size_t prefixLength = std::strlen(reportPrefix);
    std::memcpy(path, reportPrefix, prefixLength);
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    char* end = PutUtcStamp(path + prefixLength, static_cast<long>(now.tv_sec));
    std::memcpy(end, ".txt", 5);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteText(STDERR_FILENO, "Fatal signal: ");
    WriteText(STDERR_FILENO, SignalName(signal));
    if (fd < 0)
    {
        WriteText(STDERR_FILENO, "; the crash report could not be written to ");
        WriteText(STDERR_FILENO, path);
        WriteText(STDERR_FILENO, "\n");
        return;
    }
    WriteText(fd, "Crash report\nsignal: ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, "\nversion: ");
    WriteText(fd, productText);
    WriteText(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
    WriteText(STDERR_FILENO, "; crash report written to ");
    WriteText(STDERR_FILENO, path);
    WriteText(STDERR_FILENO, "\n");
}

void OnFatalSignal(int signal)
{
    if (!handling)
    {
        handling = 1;
        WriteReport(signal);
    }
    // SA_RESETHAND put the default action back: the process dies of the signal as it would have.
    raise(signal);
}

void CopyBounded(char* out, size_t capacity, std::string_view text)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
} // namespace

void CrashSignals::Install(const std::filesystem::path& reportDir, std::string_view product)
{
    CopyBounded(reportPrefix, pathCapacity, (reportDir / "crash-").string());
    CopyBounded(productText, sizeof(productText), product);
    // backtrace() loads the unwinder on its first call, which allocates: do that now, not in the handler.
    void* warmUp[4];
    backtrace(warmUp, 4);
    // A stack overflow leaves no stack to run the handler on; give it one of its own.
    if (alternateStack.empty())
    {
        alternateStack.resize(std::max<size_t>(SIGSTKSZ, 64 * 1024));
        stack_t stack = {};
        stack.ss_sp = alternateStack.data();
        stack.ss_size = alternateStack.size();
        sigaltstack(&stack, nullptr);
    }
    for (int signal : fatalSignals)
    {
        struct sigaction action = {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigaction(signal, &action, nullptr);
    }
    installed = true;
}

bool CrashSignals::Installed()
{
    return installed;
}

namespace
{
std::vector<std::filesystem::path> ReportsOldestFirst(const std::filesystem::path& reportDir)
{
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(reportDir, ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) == 0 && entry.path().extension() == ".txt")
        {
            reports.push_back(entry.path());
        }
    }
    // The UTC stamp in the name sorts by time.
    std::sort(reports.begin(), reports.end());
    return reports;
}
} // namespace

std::filesystem::path CrashSignals::NewestReport(const std::filesystem::path& reportDir)
{
    std::vector<std::filesystem::path> reports = ReportsOldestFirst(reportDir);
    return reports.empty() ? std::filesystem::path() : reports.back();
}

void CrashSignals::PruneReports(const std::filesystem::path& reportDir, size_t keep)
{
    std::vector<std::filesystem::path> reports = ReportsOldestFirst(reportDir);
    std::error_code ec;
    for (size_t i = 0; i + keep < reports.size(); ++i)
    {
        std::filesystem::remove(reports[i], ec);
    }
}

void CrashSignals::CrashForTest()
{
    // Raised from here, the signal's backtrace starts in this function (a real null write would be
    // undefined behaviour, which the sanitizer build stops at first).
    std::raise(SIGSEGV);
    std::abort();
}
