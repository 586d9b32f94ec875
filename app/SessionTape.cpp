/*
 * Handles the files around a recorded session: it checks a recording before replay, puts its start
 * save in place, keeps that save while recording, and gathers a bug report folder. A recording
 * refers to its start save by bare file name, looked up in the recording's own folder, so the two
 * can be moved together. KeepStartSave and WriteBugReport write that name, and PrepareReplaySave
 * resolves it. Problems come back through return values, `error` texts or the log.
 */
#include "SessionTape.h"

#include "app/GameDump.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace SessionTape
{
// An option left out accepts whatever the recording holds; one that is given must match exactly.
std::optional<InputRecording> LoadForReplay(const fs::path& file, std::optional<uint64_t> seed,
                                            std::optional<float> step, std::string& error)
{
    std::optional<InputRecording> recording = InputRecording::Read(file, error);
    if (!recording)
    {
        return std::nullopt;
    }
    if (seed && *seed != recording->seed)
    {
        error = fmt::format("{} was recorded with --seed {}; it cannot be replayed with --seed {} (leave "
                            "--seed out to use the recorded one)",
                            file.string(), recording->seed, *seed);
        return std::nullopt;
    }
    if (step && *step != recording->step)
    {
        // Nine significant digits tell any two different floats apart, so the message never shows
        // the same number twice for steps that differ.
        error = fmt::format("{} was recorded with --dt {:.9g}; it cannot be replayed with --dt {:.9g}",
                            file.string(), recording->step, *step);
        return std::nullopt;
    }
    return recording;
}

// Clears the target before copying, so a recording without a start save leaves no save file behind
// and the replay begins fresh. Call it before anything opens `saveFile`.
bool PrepareReplaySave(const InputRecording& recording, const fs::path& recordingFile,
                       const fs::path& saveFile, std::string& error)
{
    std::error_code ec;
    fs::create_directories(saveFile.parent_path(), ec);
    // -wal and -shm are the files SQLite keeps beside a database. A leftover log from an earlier
    // run must not be paired with the save copied in below.
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        fs::remove(saveFile.string() + suffix, ec);
    }
    if (recording.startSave.empty())
    {
        return true;
    }
    const fs::path source = recordingFile.parent_path() / recording.startSave;
    if (!fs::copy_file(source, saveFile, fs::copy_options::overwrite_existing, ec))
    {
        error = "the save the recording started from is missing: " + source.string();
        return false;
    }
    return true;
}

void KeepStartSave(InputRecording& header, const fs::path& recordingFile)
{
    PrefStore& store = PrefStore::Default();
    std::error_code ec;
    // The order matters: on failure file_size returns the largest value, not 0, so `ec` is tested
    // after it to catch a missing or unreadable file.
    if (!store.IsOpen() || fs::file_size(store.File(), ec) == 0 || ec)
    {
        return;
    }
    // The copy below reads the file on disk, so the store is saved first.
    store.Save();
    const fs::path copy = recordingFile.string() + ".save";
    if (fs::copy_file(store.File(), copy, fs::copy_options::overwrite_existing, ec))
    {
        // Set only once the copy exists. If copying fails, the recording goes on with a warning
        // and the header names no save that is not there.
        header.startSave = copy.filename().string();
    }
    else
    {
        Log::Warning("Recording: could not keep the start save as " + copy.string());
    }
}

bool WriteDump(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        return false;
    }
    out << GameDump::Build().dump(2) << '\n';
    // Flushes before testing the stream, so a write error that appears only when the buffer is
    // emptied still gives false.
    return static_cast<bool>(out.flush());
}

// Only a folder that cannot be made ends the report. After that each part is added if it can be,
// and the folder is returned even when some are missing.
std::optional<fs::path> WriteBugReport(const RecordingPlatform& recorder, const fs::path& startSave)
{
    // The folder's name is the real time of the report, so reports sort; it is no part of the state.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    // The frame number keeps two reports made within the same second apart, as long as the frame
    // has moved on.
    const fs::path folder =
        DataPaths::DataDir() / "bugreports" / fmt::format("{}-f{}", stamp, Time::frameCount());
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
    {
        Log::Error("Bug report: cannot make " + folder.string());
        return std::nullopt;
    }
    PrefStore& store = PrefStore::Default();
    store.Save();
    if (store.IsOpen())
    {
        fs::copy_file(store.File(), folder / "prefs.db", fs::copy_options::overwrite_existing, ec);
    }
    const fs::path recording = folder / "recording.txt";
    // Works on a copy, so the recorder's own recording keeps its end frame and start save while
    // the session continues.
    InputRecording copy = recorder.Recording();
    copy.endFrame = Time::frameCount();
    // The old name belongs to a file beside the original recording. It is replaced by the name
    // used in this folder, or left empty when there is no start save to bring along.
    copy.startSave.clear();
    if (!startSave.empty() && fs::exists(startSave))
    {
        fs::copy_file(startSave, folder / "recording.txt.save", fs::copy_options::overwrite_existing, ec);
        copy.startSave = "recording.txt.save";
    }
    copy.Write(recording);
    fs::copy_file(DataPaths::LogFile(), folder / "riftguard.log", fs::copy_options::overwrite_existing, ec);
    Renderer* renderer = Renderer::Current();
    // Without a current renderer the screenshot call is skipped, and both cases end in the same
    // warning.
    if (!renderer || !renderer->Screenshot(folder / "screenshot.png"))
    {
        Log::Warning("Bug report: no screenshot");
    }
    WriteDump(folder / "dump.json");
    Log::Info("Bug report written to " + folder.string());
    return folder;
}
} // namespace SessionTape
