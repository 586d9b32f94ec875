// SessionTape: the command line's record and replay: checks, the start save, and the F9 bug report.
#pragma once

#include "engine/platform/InputRecording.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class RecordingPlatform;

namespace SessionTape
{
// Reads a recording for --replay and refuses one the other options would not play the same way
// (another seed, another step); `error` says why.
std::optional<InputRecording> LoadForReplay(const std::filesystem::path& file, std::optional<uint64_t> seed,
                                            std::optional<float> step, std::string& error);
// Puts the save the recording started from into `saveFile` (an empty save when it started fresh).
bool PrepareReplaySave(const InputRecording& recording, const std::filesystem::path& recordingFile,
                       const std::filesystem::path& saveFile, std::string& error);
// Keeps a copy of the open save next to the recording, as "<recording>.save"; its file name goes in
// the header. Nothing is copied when the save is new and empty.
void KeepStartSave(InputRecording& header, const std::filesystem::path& recordingFile);
// Writes the dump of the game as the driver's "dump" does.
bool WriteDump(const std::filesystem::path& file);
// The bug report folder under <data dir>/bugreports: the save, the recording so far with its start
// save, the log and a screenshot. Returns the folder, or nothing when it could not be made.
std::optional<std::filesystem::path> WriteBugReport(const RecordingPlatform& recorder,
                                                    const std::filesystem::path& startSave);
} // namespace SessionTape
