/*
 * Finds, reads and parses asset files for the rest of the engine. A relative asset path goes
 * through IsSafePath, is joined to Root() by Resolve and is then read by ReadFile; ReadJson adds
 * parsing through ParseJson. The assets root is the one piece of shared state: it is picked on
 * first use unless SetRoot has filled it in. ReadFile and ReadJson take a full file path and skip
 * the path check, so callers resolve asset paths first.
 */
#include "engine/assets/Resources.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
std::filesystem::path& RootStorage()
{
    // Built on first call, so it can be used during static initialisation; an empty path means no
    // root is chosen yet.
    static std::filesystem::path root;
    return root;
}

std::filesystem::path FindDefaultRoot()
{
    std::error_code ec;
    // On Linux this link names the running executable. When it cannot be read, both searches are
    // skipped and the source tree is used.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        // An installed game: <prefix>/bin/riftguard finds <prefix>/share/riftguard.
        const std::filesystem::path installed =
            (exe.parent_path() / RIFTGUARD_INSTALLED_ASSETS).lexically_normal();
        // The refdata folder marks a real assets root, so another folder that merely has the right
        // name is passed over.
        if (std::filesystem::is_directory(installed / "refdata", ec))
        {
            return installed;
        }
        // A build: the assets folder of the source tree the build folder sits in.
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path())
        {
            std::filesystem::path candidate = dir / "assets";
            if (std::filesystem::is_directory(candidate / "refdata", ec))
            {
                return candidate;
            }
            // The parent of "/" is "/" again, never empty, so without this stop the climb from an
            // absolute path would not end.
            if (dir == dir.root_path())
            {
                break;
            }
        }
    }
    return std::filesystem::path(RIFTGUARD_SOURCE_DIR) / "assets";
}
} // namespace

void Resources::SetRoot(const std::filesystem::path& dir)
{
    // Affects later lookups only; templates already cached stay as they are. An empty dir brings
    // back the default search at the next Root() call.
    RootStorage() = dir;
}

const std::filesystem::path& Resources::Root()
{
    std::filesystem::path& root = RootStorage();
    if (root.empty())
    {
        root = FindDefaultRoot();
    }
    return root;
}

bool Resources::IsSafePath(std::string_view path)
{
    // The empty test comes first because front() needs a character. A leading slash matters
    // because joining an absolute path to the root would discard the root.
    bool safe = !path.empty() && path.front() != '/' && path.front() != '\\';
    if (safe)
    {
        std::filesystem::path p{std::string(path)};
        // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
        for (const auto& part : p)
        {
            if (part == "..")
            {
                safe = false;
                break;
            }
        }
    }
    if (!safe)
    {
        Log::Error("Resources: refused path " + std::string(path));
    }
    return safe;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions)
{
    if (!IsSafePath(path))
    {
        return std::nullopt;
    }
    std::error_code ec;
    // The order of extensions is the priority, and the first regular file wins. The extension is
    // appended, not swapped in, so "a.b" with ".json" looks for "a.b.json".
    for (std::string_view ext : extensions)
    {
        std::filesystem::path file = Root() / (std::string(path) + std::string(ext));
        if (std::filesystem::is_regular_file(file, ec))
        {
            return file;
        }
    }
    return std::nullopt;
}

std::optional<TextAsset> Resources::LoadText(std::string_view path)
{
    std::optional<std::filesystem::path> file = Resolve(path, {".txt", ".json", ""});
    if (!file)
    {
        return std::nullopt;
    }
    std::string text;
    if (!ReadFile(*file, text))
    {
        return std::nullopt;
    }
    return TextAsset{file->stem().string(), std::move(text)};
}

bool Resources::ReadFile(const std::filesystem::path& file, std::string& out)
{
    // Sized first and read at once: a stream iterator or a string stream copies byte by byte, and
    // the fonts alone are 1.4 MB.
    // A folder opens as a stream too, and claims a size no string can take.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        return false;
    }
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
    {
        return false;
    }
    // Opening with ate puts the position at the end, which makes tellg the file size; it gives -1
    // on failure.
    const std::streamoff size = in.tellg();
    if (size < 0)
    {
        return false;
    }
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A file cut short since it was sized keeps what could be read.
    out.resize(static_cast<size_t>(in.gcount()));
    // A short read sets the end and fail flags but not bad, so a shrunken file still counts as
    // read.
    return !in.bad();
}

bool Resources::ReadJson(const std::filesystem::path& file, const std::string& where, nlohmann::json& out)
{
    std::string text;
    if (!ReadFile(file, text))
    {
        Log::Error(where + "cannot be read");
        return false;
    }
    // ParseJson logs its own errors, so only the read failure is logged here.
    return ParseJson(text, where, out);
}

bool Resources::ParseJson(std::string_view text, const std::string& where, nlohmann::json& out)
{
    // Deep nesting is refused before parsing: the tree's own copies and destruction recurse.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Steps over the escaped character, so the quote in \" does not end the string.
            // Brackets inside strings are not counted.
            i += c == '\\' ? 1 : 0;
            inString = c != '"';
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if ((c == '[' || c == '{') && ++depth > MaxJsonDepth)
        {
            Log::Error(where + "nested deeper than " + std::to_string(MaxJsonDepth) + " levels");
            out = nlohmann::json();
            return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }
    // The parser reports malformed text by exception; it stays inside this function.
    try
    {
        out = nlohmann::json::parse(text);
        return true;
    }
    catch (const nlohmann::json::parse_error& e)
    {
        const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const std::string_view before = text.substr(0, at);
        const size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
        const size_t lineStart = before.rfind('\n');
        const size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        // nlohmann's text repeats the position and quotes the bad bytes; keep the reason only.
        std::string why = e.what();
        if (const size_t shownAt = why.find("column "); shownAt != std::string::npos)
        {
            why = why.substr(std::min(why.size(), why.find(": ", shownAt) + 2));
        }
        if (const size_t quoted = why.find("; last read: '"); quoted != std::string::npos)
        {
            const size_t close = why.rfind('\'');
            // The opening quote sits 13 characters into the marker. A later quote closes the
            // excerpt; without one, the rest of the message goes.
            why.erase(quoted, close > quoted + 13 ? close + 1 - quoted : std::string::npos);
        }
        Log::Error(where + "malformed JSON at line " + std::to_string(line) + ", column " +
                   std::to_string(column) + ": " + why.substr(0, 120));
    }
    catch (const nlohmann::json::exception& e)
    {
        Log::Error(where + "malformed JSON: " + std::string(e.what()).substr(0, 120));
    }
    // Both handlers end up here, so after a failed parse out is null and not an earlier value.
    out = nlohmann::json();
    return false;
}
