// GameVersion: the version of this build of the game, and the line that opens each run's log.
#pragma once

#include <string>
#include <string_view>

const char* GameVersion();
// The CMake build type this binary was made with ("Release", "Debug", ...).
const char* GameBuildType();
// "riftguard 0.1.0 (Release)": the build, as the log and crash reports name it.
std::string GameProduct();
// "riftguard 0.1.0 (Release) on Linux 6.1.0-18-amd64 x86_64, headless": the first log line of a run.
std::string GameStartLine(std::string_view mode);
