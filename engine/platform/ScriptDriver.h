// ScriptDriver: plays a text script of commands against the running game, one command a line.
#pragma once

#include <nlohmann/json.hpp>

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GameObject;

#include "engine/platform/Platform.h"

// Commands: wait SECONDS, frames N, tap PATH, press X Y, move X Y, release X Y, key NAME,
// focus lost|gained, window minimise|restore|hide|show|unfocus|focus|fullscreen|windowed,
// clock SECONDS, quit, dump FILE, screenshot FILE; "#" starts a comment.
// The UTC clock the game reads runs on as ever, except that a wait while the window is away moves it
// on at once by the wait (the time away passes without frames) and "clock" moves it by hand.
class ScriptDriver
{
public:
    using DumpProvider = std::function<nlohmann::json()>;
    using PointLocator = std::function<std::optional<glm::vec2>(GameObject*)>;
    using Screenshotter = std::function<bool(const std::filesystem::path&)>;
    using WindowControl = std::function<bool(WindowRequest)>;

    ScriptDriver() = default;
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;
    // Puts the UTC clock back where the system has it.
    ~ScriptDriver();

    // Parses the whole script first; a bad line is an error with its line number, nothing runs.
    bool LoadFile(const std::filesystem::path& file);
    bool LoadText(const std::string& text, const std::string& sourceName = "script");

    // Runs ahead of every frame. Returns false when the script asks to quit or fails.
    bool BeforeFrame();
    // Runs instead while the window is away (no frame runs): one command at a time, and a wait
    // passes at once, as time away. Returns false when the script asks to quit or fails.
    bool WhileSuspended();
    bool Finished() const { return next >= commands.size() && pendingFrames == 0 && !releasePending; }
    bool Failed() const { return failed; }

    // What "dump" writes (the game fills it in), where "tap" presses, how "screenshot" shoots.
    void SetDumpProvider(DumpProvider provider) { dump = std::move(provider); }
    void SetPointLocator(PointLocator locator) { locate = std::move(locator); }
    void SetScreenshotter(Screenshotter shooter) { screenshot = std::move(shooter); }
    // Hears the file name of each "dump" as it runs (a recording marks the point).
    void SetDumpObserver(std::function<void(const std::string&)> observer)
    {
        dumpObserver = std::move(observer);
    }
    void SetWindowControl(WindowControl control) { window = std::move(control); }
    void SetFixedStep(float seconds) { step = seconds; }

private:
    struct Command
    {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
    };

    bool Parse(const std::string& text);
    bool Execute(const Command& command);
    bool Fail(const Command& command, const std::string& problem);
    void ShiftClock(double seconds);
    // The key pressed last frame goes up.
    void ReleaseKey();
    // Lets go of a held key and ends a pending click; true when that takes this frame.
    bool FinishPendingInput();

    std::string source = "script";
    std::vector<Command> commands;
    size_t next = 0;
    int64_t pendingFrames = 0;
    bool releasePending = false;
    glm::vec2 releaseAt{0.0f};
    int keyUp = -1; // the key to release next frame
    bool clockShifted = false;
    bool failed = false;
    bool quit = false;
    float step = 1.0f / 60.0f;
    DumpProvider dump;
    PointLocator locate;
    Screenshotter screenshot;
    std::function<void(const std::string&)> dumpObserver;
    WindowControl window;
};
