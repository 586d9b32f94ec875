// CrashSignals: on a fatal signal, writes a crash report (signal, version, backtrace) and dies of it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class CrashSignals
{
public:
    // Handles SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS (on a stack of their own, so a stack
    // overflow is reported too): writes <reportDir>/crash-<UTC time>.txt with async-signal-safe
    // calls only, says so on stderr, then raises the signal again with its default action.
    // `product` names the build in the report, for example "riftguard 0.1.0 (Release)".
    static void Install(const std::filesystem::path& reportDir, std::string_view product);
    static bool Installed();
    // The newest crash report in the folder, empty when there is none.
    static std::filesystem::path NewestReport(const std::filesystem::path& reportDir);
    // Deletes all but the newest `keep` crash reports of the folder.
    static void PruneReports(const std::filesystem::path& reportDir, size_t keep);
    // Dies of SIGSEGV from a function of its own (it shows in the backtrace): --crash-test.
    [[noreturn]] static void CrashForTest();
};
