// Time from starting the game to its first frame on screen: runs the real executable in a window with
// `--frames 1 --screenshot`, a fresh data folder each time, and waits for the picture of that frame.
// Needs a display (scripts/bench uses Xvfb).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The defaults describe a failed run. The two times mean something only when ok is true.
struct Run
{
    bool ok = false;
    double toPicture = 0.0; // seconds from spawning to the screenshot file appearing
    double toExit = 0.0;    // seconds from spawning to the process having ended
};

// Forks and executes the game, then polls for both the picture and the end of the process, because
// the picture may appear well before the exit.
Run StartGameOnce(const std::filesystem::path& scratch, int index)
{
    namespace fs = std::filesystem;
    const fs::path data = scratch / ("data-" + std::to_string(index));
    const fs::path picture = scratch / ("first-frame-" + std::to_string(index) + ".png");
    // A picture left by an earlier run would be taken for this one at the first poll, and old data
    // would make the start no longer a fresh one.
    fs::remove_all(data);
    fs::remove(picture);
    // The strings are built before the fork so that the child has little to do before execl, which
    // needs their characters to stay alive.
    const std::string dataArg = data.string();
    const std::string pictureArg = picture.string();

    using Clock = std::chrono::steady_clock;
    // Taken before the fork, so creating the process counts as part of the start.
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
        {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execl(RIFTGUARD_EXE, RIFTGUARD_EXE, "--frames", "1", "--screenshot", pictureArg.c_str(), "--data",
              dataArg.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and 127 makes the run count as failed.
        _exit(127);
    }
    Run run;
    if (child < 0)
    {
        return run;
    }
    int status = 0;
    bool ended = false;
    while (!ended)
    {
        // Zero doubles as "not seen yet", so just the first sighting is recorded.
        if (run.toPicture == 0.0 && fs::exists(picture))
        {
            run.toPicture = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // WNOHANG returns at once while the child runs, which leaves the loop free to look for the
        // picture.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
        {
            ended = true;
            run.toExit = std::chrono::duration<double>(Clock::now() - start).count();
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(picture);
    // The file can appear between the last look and the end of the process. The exit time is then
    // the closest upper bound.
    if (run.ok && run.toPicture == 0.0)
    {
        run.toPicture = run.toExit;
    }
    return run;
}
} // namespace

static void BM_StartUpToFirstFrameShown(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    {
        state.SkipWithError("no display for the game's window (run under xvfb-run)");
        return;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("riftguard-startup-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    double toExit = 0.0;
    int index = 0;
    for (auto _ : state)
    {
        const Run run = StartGameOnce(scratch, index++);
        if (!run.ok)
        {
            state.SkipWithError("the game did not write its first frame");
            break;
        }
        // Reports the time to the picture instead of the length of the pass, which also holds the
        // game's shutdown and the file cleanup.
        state.SetIterationTime(run.toPicture);
        toExit += run.toExit;
    }
    if (index > 0)
    {
        state.counters["toExit_ms"] = toExit / index * 1000.0;
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}
// The iteration count is fixed because each pass launches a whole process.
BENCHMARK(BM_StartUpToFirstFrameShown)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
