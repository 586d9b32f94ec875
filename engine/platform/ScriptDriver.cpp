/*
 * Plays a text script into the game, one command a line. Loading parses and checks the script
 * before any of it runs, so Execute relies on known verbs, argument counts and number ranges;
 * whether an object, window or output file is there shows only at run time. BeforeFrame runs
 * commands until one takes frames or leaves a tap to release, and WhileSuspended moves the script
 * on while no frames run. A failure is logged with its line and sets a flag that makes both return
 * false from then on.
 */
#include "engine/platform/ScriptDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/UtcClock.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace
{
// Words end at white space and there is no quoting, so an argument cannot contain a space.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
    {
        words.push_back(word);
    }
    return words;
}

// from_chars accepts "inf" and "nan". They are refused here because NaN would slip through the
// range checks, where its comparisons are false.
bool ParseFloat(const std::string& text, float& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Upper bounds that keep a script finite and every conversion to a frame count defined.
constexpr float MaxWaitSeconds = 1.0e6f;
// A float holds this value exactly and it fits an int, so the cast in the error message prints
// 1000000000.
constexpr float MaxFrames = 1.0e9f;
constexpr float MaxCoordinate = 1.0e5f;
// Script text copied into the log is cut to this many bytes.
constexpr size_t MaxLoggedText = 60;

// Script text as the log may show it: control and non-ASCII bytes escaped, long texts cut.
std::string Printable(std::string_view text)
{
    // A tab becomes \x09. Quotes and backslashes are escaped too, so the end of a quoted text
    // stays clear. The limit counts bytes of input; at four characters each, 60 of them can grow
    // to 240.
    std::string out;
    for (size_t i = 0; i < text.size() && i < MaxLoggedText; ++i)
    {
        // As a plain char a byte such as 0xC3 may be negative, which would break the comparisons
        // and the index into Hex.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\')
        {
            constexpr char Hex[] = "0123456789abcdef";
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
        else
        {
            out += static_cast<char>(byte);
        }
    }
    if (text.size() > MaxLoggedText)
    {
        out += "...";
    }
    return out;
}

// The problem with a numeric argument of `verb`, or nothing when it is fine.
std::optional<std::string> CheckNumber(const std::string& verb, const std::string& arg)
{
    float value = 0.0f;
    const std::string shown = "\"" + Printable(arg) + "\"";
    if (!ParseFloat(arg, value) || value < 0.0f)
    {
        return shown + " is not a non-negative number";
    }
    if (verb == "wait" && value > MaxWaitSeconds)
    {
        return shown + " is more than " + std::to_string(static_cast<int>(MaxWaitSeconds)) + " seconds";
    }
    // "3" passes, while "2.5" is refused rather than rounded.
    if (verb == "frames" && (value > MaxFrames || value != std::floor(value)))
    {
        return shown + " is not a whole number of frames up to " +
               std::to_string(static_cast<int>(MaxFrames));
    }
    if ((verb == "press" || verb == "move" || verb == "release") && value > MaxCoordinate)
    {
        return shown + " is off any screen";
    }
    return std::nullopt;
}

// A verb and the exact number of arguments it takes.
struct Arity
{
    const char* verb;
    size_t args;
};

// Parse refuses a verb without a row here. A new verb needs a branch in Execute as well, where one
// without a branch would pass as done and do nothing.
constexpr Arity kVerbs[] = {{"wait", 1},    {"frames", 1}, {"tap", 1},  {"press", 2}, {"move", 2},
                            {"release", 2}, {"focus", 1},  {"quit", 0}, {"dump", 1},  {"screenshot", 1},
                            {"key", 1},     {"window", 1}, {"clock", 1}};

struct KeyName
{
    const char* name;
    KeyCode key;
};

// The error message in Parse lists these names by hand, so a new key belongs there too.
constexpr KeyName kKeys[] = {
    {"escape", KeyCode::Escape}, {"return", KeyCode::Return},  {"space", KeyCode::Space},
    {"f3", KeyCode::F3},         {"f11", KeyCode::F11},        {"plus", KeyCode::Plus},
    {"minus", KeyCode::Minus},   {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
    {"up", KeyCode::UpArrow},    {"down", KeyCode::DownArrow}};

struct WindowName
{
    const char* name;
    WindowRequest request;
};

constexpr WindowName kWindowRequests[] = {{"minimise", WindowRequest::Minimise},
                                          {"restore", WindowRequest::Restore},
                                          {"hide", WindowRequest::Hide},
                                          {"show", WindowRequest::Show},
                                          {"unfocus", WindowRequest::FocusLost},
                                          {"focus", WindowRequest::FocusGained},
                                          {"fullscreen", WindowRequest::Fullscreen},
                                          {"windowed", WindowRequest::Windowed}};

// The result points into the constant table, so it stays valid; null means the name is unknown.
const KeyName* FindKey(const std::string& name)
{
    for (const KeyName& k : kKeys)
    {
        if (name == k.name)
        {
            return &k;
        }
    }
    return nullptr;
}

const WindowName* FindWindowRequest(const std::string& name)
{
    for (const WindowName& w : kWindowRequests)
    {
        if (name == w.name)
        {
            return &w;
        }
    }
    return nullptr;
}
} // namespace

ScriptDriver::~ScriptDriver()
{
    // The shift acts on the clock of the whole process and would outlast the driver. A driver that
    // never shifted it leaves the clock alone.
    if (clockShifted)
    {
        UtcClock::Reset();
    }
}

void ScriptDriver::ShiftClock(double seconds)
{
    clockShifted = true;
    UtcClock::Shift(seconds);
}

void ScriptDriver::ReleaseKey()
{
    // `keyUp` holds the code of the key still down, or -1 for none, so a second call does nothing.
    if (keyUp >= 0)
    {
        Input::InjectKey(static_cast<KeyCode>(keyUp), false);
        keyUp = -1;
    }
}

bool ScriptDriver::LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
    {
        Log::Error("Script not found: " + file.string());
        failed = true;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), file.string());
}

bool ScriptDriver::LoadText(const std::string& text, const std::string& sourceName)
{
    // Set before parsing because Fail puts it in front of the line number.
    source = sourceName;
    commands.clear();
    next = 0;
    // A script that loads well also clears the failure of an earlier one.
    failed = !Parse(text);
    return !failed;
}

bool ScriptDriver::Parse(const std::string& text)
{
    // A UTF-8 byte order mark, as some editors write, is not part of the first command.
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    std::istringstream in(std::string_view(text).starts_with(Bom) ? text.substr(Bom.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // A '#' starts a comment anywhere in the line, even inside a word, so an argument cannot
        // contain one.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
        {
            line.resize(hash);
        }
        std::vector<std::string> words = SplitWords(line);
        if (words.empty())
        {
            continue;
        }
        // The line number stays with the command so that a failure at run time can name it as
        // well.
        Command command{number, words[0], {words.begin() + 1, words.end()}};
        const Arity* arity = nullptr;
        for (const Arity& a : kVerbs)
        {
            if (command.verb == a.verb)
            {
                arity = &a;
            }
        }
        if (!arity)
        {
            return Fail(command, "unknown command \"" + Printable(command.verb) + "\"");
        }
        if (command.args.size() != arity->args)
        {
            return Fail(command,
                        "\"" + command.verb + "\" takes " + std::to_string(arity->args) + " argument(s)");
        }
        // For these verbs each argument is a number that may not be negative. "clock" is checked
        // on its own further down because its number may be.
        const bool numeric = command.verb == "wait" || command.verb == "frames" || command.verb == "press" ||
                             command.verb == "move" || command.verb == "release";
        for (const std::string& arg : command.args)
        {
            if (const std::optional<std::string> problem =
                    numeric ? CheckNumber(command.verb, arg) : std::nullopt)
            {
                return Fail(command, *problem);
            }
        }
        if (command.verb == "focus" && command.args[0] != "lost" && command.args[0] != "gained")
        {
            return Fail(command, "focus takes \"lost\" or \"gained\"");
        }
        if (command.verb == "key" && !FindKey(command.args[0]))
        {
            return Fail(command,
                        "no key \"" + Printable(command.args[0]) +
                            "\" (escape, return, space, f3, f11, plus, minus, left, right, up, down)");
        }
        if (command.verb == "window" && !FindWindowRequest(command.args[0]))
        {
            return Fail(command,
                        "window takes minimise, restore, hide, show, unfocus, focus, fullscreen or windowed");
        }
        float seconds = 0.0f;
        // The sign is free and only the size is bounded: -3600 sets the clock back an hour.
        if (command.verb == "clock" &&
            (!ParseFloat(command.args[0], seconds) || std::fabs(seconds) > MaxWaitSeconds))
        {
            return Fail(command, "\"" + Printable(command.args[0]) + "\" is not a number of seconds");
        }
        commands.push_back(std::move(command));
    }
    return true;
}

bool ScriptDriver::Fail(const Command& command, const std::string& problem)
{
    // Returns false so that a caller can log, mark the failure and leave in one statement.
    Log::Error(source + ":" + std::to_string(command.line) + ": " + problem);
    failed = true;
    return false;
}

// Ends what an earlier "key" or "tap" began, so that the press and the release fall into different
// frames. Only the release of a tap returns true and takes a frame for itself; after a key release
// the next command may run in the same frame.
bool ScriptDriver::FinishPendingInput()
{
    ReleaseKey();
    if (!releasePending)
    {
        return false;
    }
    releasePending = false;
    // The position is sent again so that the release lands where the press did, even if the
    // pointer has moved since.
    Input::InjectMousePosition(releaseAt);
    Input::InjectMouseButton(0, false);
    return true;
}

bool ScriptDriver::BeforeFrame()
{
    if (failed || quit)
    {
        return false;
    }
    if (FinishPendingInput())
    {
        return true;
    }
    // Commands that take no time run back to back; a command that takes frames ends the batch.
    while (pendingFrames == 0 && next < commands.size())
    {
        // The index moves on before the command runs, so no command is tried twice.
        const Command& command = commands[next++];
        if (!Execute(command))
        {
            return false;
        }
        if (quit)
        {
            return false;
        }
        // The press needs a frame to itself before FinishPendingInput lets go at the next call.
        if (releasePending)
        {
            return true;
        }
    }
    // "frames 3" sets 3, and this call takes one off for the frame about to run. Two more calls
    // bring it to 0, and the one after goes on with the script, so exactly three frames pass.
    if (pendingFrames > 0)
    {
        --pendingFrames;
        return true;
    }
    // Script over: the run goes on only when a frame count was given on the command line.
    return true;
}

bool ScriptDriver::WhileSuspended()
{
    if (failed || quit)
    {
        return false;
    }
    if (FinishPendingInput())
    {
        return true;
    }
    // What is left of a wait passes at once: time away, with no frame.
    if (pendingFrames > 0)
    {
        // With 30 frames left at a step of 1/60 the clock moves on by half a second.
        ShiftClock(static_cast<double>(pendingFrames) * step);
        pendingFrames = 0;
        return true;
    }
    // One command per call, unlike the batch in BeforeFrame, so the caller can check after each
    // whether the game is back on screen.
    if (next < commands.size() && !Execute(commands[next++]))
    {
        return false;
    }
    return !quit;
}

bool ScriptDriver::Execute(const Command& command)
{
    const std::string& verb = command.verb;
    // The result of the parse is not looked at because Parse has already accepted these arguments.
    const auto number = [&](size_t i)
    {
        float value = 0.0f;
        ParseFloat(command.args[i], value);
        return value;
    };
    // Rounds up to whole frames, less a small margin for float error: a quotient of 30.00001 gives
    // 30 frames rather than 31, while 30.5 gives 31. A wait of 0 gives no frame at all.
    if (verb == "wait")
    {
        // Parsing bounded the seconds; a fixed step of at least a microsecond keeps this defined.
        pendingFrames = static_cast<int64_t>(std::ceil(number(0) / std::max(step, 1e-6f) - 1e-4));
    }
    else if (verb == "frames")
    {
        pendingFrames = static_cast<int64_t>(number(0));
    }
    else if (verb == "press" || verb == "move" || verb == "release")
    {
        const glm::vec2 at{number(0), number(1)};
        Input::InjectMousePosition(at);
        if (verb != "move")
        {
            Input::InjectMouseButton(0, verb == "press");
        }
        // Each pointer command gets a frame, so a press and the move after it are not merged into
        // one.
        pendingFrames = 1;
    }
    else if (verb == "tap")
    {
        GameObject* target = Scene::Active().FindPath(command.args[0]);
        if (!target)
        {
            return Fail(command, "no object at \"" + Printable(command.args[0]) + "\"");
        }
        // Without a locator, or when it finds no point, the tap fails instead of clicking
        // somewhere else.
        std::optional<glm::vec2> at = locate ? locate(target) : std::nullopt;
        if (!at)
        {
            return Fail(command, "\"" + Printable(command.args[0]) + "\" is not on screen");
        }
        Input::InjectMousePosition(*at);
        Input::InjectMouseButton(0, true);
        // No frame count is set here; this flag alone ends the batch and asks for the release.
        releasePending = true;
        releaseAt = *at;
    }
    else if (verb == "focus")
    {
        Application::NotifyFocus(command.args[0] == "gained");
    }
    else if (verb == "key")
    {
        // Needs no null check, since Parse refused unknown key names. The same holds for the
        // window request below.
        const KeyCode key = FindKey(command.args[0])->key;
        Input::InjectKey(key, true);
        keyUp = static_cast<int>(key);
        // The key stays down for this one frame, and ReleaseKey lifts it at the start of the next
        // call.
        pendingFrames = 1;
    }
    else if (verb == "window")
    {
        // A run without a window hook and a host that refuses the request both stop the script.
        if (!window || !window(FindWindowRequest(command.args[0])->request))
        {
            return Fail(command, "this run has no window to " + command.args[0]);
        }
    }
    else if (verb == "clock")
    {
        ShiftClock(number(0));
    }
    else if (verb == "quit")
    {
        // BeforeFrame returns false right after this, so no further frame or command runs.
        quit = true;
    }
    else if (verb == "dump")
    {
        // The observer hears of the dump before the state is taken and before the file is opened,
        // so it is told even when writing fails.
        if (dumpObserver)
        {
            dumpObserver(command.args[0]);
        }
        // Without a dump hook the file is still written, holding an empty object.
        nlohmann::json state = dump ? dump() : nlohmann::json::object();
        std::ofstream out(command.args[0]);
        if (!out)
        {
            return Fail(command, "cannot write \"" + Printable(command.args[0]) + "\"");
        }
        out << state.dump(2) << '\n';
    }
    else if (verb == "screenshot")
    {
        if (!screenshot || !screenshot(command.args[0]))
        {
            return Fail(command, "screenshot needs a window");
        }
    }
    return true;
}
