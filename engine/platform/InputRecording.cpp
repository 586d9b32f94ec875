/*
 * Turns a recording into lines of text and back. Writing puts the header lines first, then one
 * line per entry, then the closing "end" line. Reading splits a line into words, tries the header
 * forms, and takes what is left as an entry. Both directions share one table of input verbs, but
 * the arguments of a verb are spelled out twice, in EventText and ParseEvent, and the two must
 * agree. Reading is strict: the first line that fits no form ends it with an error, and no partial
 * recording comes back.
 */
#include "engine/platform/InputRecording.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Together with the version this makes the first line, "riftguard-recording 1". Read refuses any
// other word or number there, so a format that the present reader would misread needs a new
// version.
constexpr const char* kMagic = "riftguard-recording";
constexpr int kVersion = 1;

// The default step of 1/60 comes out as 0.0166666675. A long case such as -1.17549435e-38 has 15
// characters, so the buffer does not cut a value short.
std::string FloatText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    return buffer;
}

// The whole word has to be a number: "12" passes, while "12x", an empty word or a value too large
// for T fails. On "12x" `out` has already become 12, so a caller must not use it after false.
template <typename T> bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

struct Verb
{
    const char* name;
    InputEventKind kind;
};

// A new event kind needs a row here as well as a case in EventText and in ParseEvent.
constexpr Verb kInputVerbs[] = {
    {"mouse", InputEventKind::MouseMove},
    {"button", InputEventKind::MouseButton},
    {"wheel", InputEventKind::Scroll},
    {"touchdown", InputEventKind::TouchDown},
    {"touchmove", InputEventKind::TouchMove},
    {"touchup", InputEventKind::TouchUp},
    {"key", InputEventKind::Key},
    {"focus", InputEventKind::Focus},
};

const char* VerbOf(InputEventKind kind)
{
    for (const Verb& verb : kInputVerbs)
    {
        if (verb.kind == kind)
        {
            return verb.name;
        }
    }
    return "mouse";
}

// The order of the arguments is the order ParseEvent expects. A touch down with index 2 at (10.5,
// 20) becomes "touchdown 2 10.5 20".
std::string EventText(const InputEvent& e)
{
    const std::string verb = VerbOf(e.kind);
    switch (e.kind)
    {
    case InputEventKind::MouseMove:
        return verb + " " + FloatText(e.position.x) + " " + FloatText(e.position.y);
    case InputEventKind::MouseButton:
    case InputEventKind::Key:
        return verb + " " + std::to_string(e.index) + " " + (e.down ? "1" : "0");
    case InputEventKind::Scroll:
        return verb + " " + FloatText(e.amount);
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
        return verb + " " + std::to_string(e.index) + " " + FloatText(e.position.x) + " " +
               FloatText(e.position.y);
    case InputEventKind::Focus:
        return verb + " " + (e.down ? "1" : "0");
    }
    return verb;
}

// Reads the arguments of an input verb into `e`; false when they do not fit.
bool ParseEvent(InputEventKind kind, const std::vector<std::string>& args, InputEvent& e)
{
    e.kind = kind;
    int flag = 0;
    switch (kind)
    {
    case InputEventKind::MouseMove:
        return args.size() == 2 && ParseNumber(args[0], e.position.x) && ParseNumber(args[1], e.position.y);
    case InputEventKind::MouseButton:
    case InputEventKind::Key:
        // The flag is read as an int because from_chars has no form for bool; any value other than
        // 0 counts as down.
        if (args.size() != 2 || !ParseNumber(args[0], e.index) || !ParseNumber(args[1], flag))
        {
            return false;
        }
        e.down = flag != 0;
        return true;
    case InputEventKind::Scroll:
        return args.size() == 1 && ParseNumber(args[0], e.amount);
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
        // Touch lines carry no flag, so the state follows from the verb: down and move set it, up
        // clears it.
        e.down = kind != InputEventKind::TouchUp;
        return args.size() == 3 && ParseNumber(args[0], e.index) && ParseNumber(args[1], e.position.x) &&
               ParseNumber(args[2], e.position.y);
    case InputEventKind::Focus:
        if (args.size() != 1 || !ParseNumber(args[0], flag))
        {
            return false;
        }
        e.down = flag != 0;
        return true;
    }
    return false;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
    {
        words.push_back(word);
    }
    return words;
}
} // namespace

bool InputRecording::Write(const std::filesystem::path& file) const
{
    // Binary mode keeps a line end as the single byte '\n' on any platform, and truncation drops
    // what an earlier recording left in the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        return false;
    }
    out << kMagic << ' ' << kVersion << '\n';
    out << "seed " << seed << '\n';
    out << "step " << FloatText(step) << ' ' << (fixedStep ? "fixed" : "free") << '\n';
    out << "screen " << screenWidth << ' ' << screenHeight << '\n';
    // Read wants exactly one word after "save", so an empty name is written as "-" and turned back
    // into an empty string there.
    out << "save " << (startSave.empty() ? "-" : startSave) << '\n';
    for (const auto& [name, value] : options)
    {
        out << "option " << name << ' ' << value << '\n';
    }
    for (const Entry& entry : entries)
    {
        out << entry.frame << ' ';
        switch (entry.type)
        {
        case Entry::Type::Input:
            out << EventText(entry.event);
            break;
        case Entry::Type::Clock:
            out << "clock " << entry.clock;
            break;
        case Entry::Type::Step:
            out << "dt " << FloatText(entry.seconds);
            break;
        case Entry::Type::Dump:
            out << "dump " << entry.name;
            break;
        }
        out << '\n';
    }
    out << "end " << endFrame << '\n';
    // Flushing here brings out a late failure, such as a full disk, while it can still be
    // returned; the destructor would swallow it.
    return static_cast<bool>(out.flush());
}

std::optional<InputRecording> InputRecording::Read(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    InputRecording rec;
    std::string line;
    int number = 0;
    bool ended = false;
    const auto fail = [&](const std::string& problem)
    {
        error = file.string() + ":" + std::to_string(number) + ": " + problem;
        return std::nullopt;
    };
    while (std::getline(in, line))
    {
        ++number;
        std::vector<std::string> w = Words(line);
        // This test comes before blank lines are skipped, so the first line must be the magic one
        // and may not be empty.
        if (number == 1)
        {
            int version = 0;
            if (w.size() != 2 || w[0] != kMagic || !ParseNumber(w[1], version) || version != kVersion)
            {
                return fail("not a recording of this game");
            }
            continue;
        }
        if (w.empty())
        {
            continue;
        }
        if (ended)
        {
            return fail("entries after \"end\"");
        }
        const std::string& head = w[0];
        const std::vector<std::string> rest(w.begin() + 1, w.end());
        // A header line that matches in full is taken; one that does not falls through to the
        // entry form and fails there, because its first word is no frame number. A missing header
        // line leaves the default of its field, and a repeated one replaces the earlier value.
        if (head == "seed" && rest.size() == 1 && ParseNumber(rest[0], rec.seed))
        {
            continue;
        }
        // The comparison with zero also turns away NaN, for which it is false.
        if (head == "step" && rest.size() == 2 && ParseNumber(rest[0], rec.step) && rec.step > 0.0f &&
            (rest[1] == "fixed" || rest[1] == "free"))
        {
            rec.fixedStep = rest[1] == "fixed";
            continue;
        }
        if (head == "screen" && rest.size() == 2 && ParseNumber(rest[0], rec.screenWidth) &&
            ParseNumber(rest[1], rec.screenHeight))
        {
            continue;
        }
        if (head == "save" && rest.size() == 1)
        {
            rec.startSave = rest[0] == "-" ? "" : rest[0];
            continue;
        }
        if (head == "option" && rest.size() == 2)
        {
            rec.options[rest[0]] = rest[1];
            continue;
        }
        if (head == "end" && rest.size() == 1 && ParseNumber(rest[0], rec.endFrame))
        {
            ended = true;
            continue;
        }
        // Entries may share a frame but not go back: 5, 5, 7 is accepted, 5 then 4 is not.
        // ReplayPlatform walks the list once with a moving index and depends on this order.
        Entry entry;
        if (!ParseNumber(head, entry.frame) || rest.empty() || entry.frame < 0 ||
            (!rec.entries.empty() && entry.frame < rec.entries.back().frame))
        {
            return fail("expected \"FRAME verb ...\" in frame order");
        }
        const std::string& verb = rest[0];
        const std::vector<std::string> args(rest.begin() + 1, rest.end());
        bool ok = false;
        if (verb == "clock")
        {
            entry.type = Entry::Type::Clock;
            ok = args.size() == 1 && ParseNumber(args[0], entry.clock);
        }
        else if (verb == "dt")
        {
            entry.type = Entry::Type::Step;
            ok = args.size() == 1 && ParseNumber(args[0], entry.seconds);
        }
        else if (verb == "dump")
        {
            entry.type = Entry::Type::Dump;
            ok = args.size() == 1;
            entry.name = ok ? args[0] : "";
        }
        else
        {
            // The entry keeps its default type, Input. A verb that is not in the table leaves `ok`
            // false and is reported below.
            for (const Verb& v : kInputVerbs)
            {
                if (verb == v.name)
                {
                    ok = ParseEvent(v.kind, args, entry.event);
                }
            }
        }
        if (!ok)
        {
            return fail("bad entry \"" + line + "\"");
        }
        rec.entries.push_back(std::move(entry));
    }
    // A file cut off between two lines would otherwise look whole; only the "end" line shows that
    // the writer got through.
    if (!ended)
    {
        return fail("the recording has no \"end\" (cut short?)");
    }
    return rec;
}
