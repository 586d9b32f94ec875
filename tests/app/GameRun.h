// GameRun: starts the built game executable from a test and hands back how it ended.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct RunResult
{
    int exitCode = -1;
    std::string output;
};

// The exit code of a finished child; -1 when it did not exit on its own (a signal, a crash).
inline int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game with `args`; its standard output and error come back together.
inline RunResult RunGame(const std::string& args)
{
    const std::string command = std::string(RIFTGUARD_EXE) + " " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        return result;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe))
    {
        result.output.append(buffer, n);
    }
    result.exitCode = ExitCodeOf(pclose(pipe));
    return result;
}

// Runs a shell line that starts the game (with its own redirections); returns the exit code.
inline int RunCommand(const std::string& command)
{
    return ExitCodeOf(std::system(command.c_str()));
}

// Windowed runs need a display (scripts/test provides one under xvfb-run).
inline bool HasDisplay()
{
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// An empty folder "riftguard-<label>-<pid>" under the temporary directory.
inline std::filesystem::path FreshTempDir(const std::string& label)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("riftguard-" + label + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A JSON file the game wrote (a dump); discarded when it is missing or not JSON.
inline nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The whole text of a file the game wrote (its output, a log); empty when there is none.
inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
