// Fuzz harness: the preference store, opened on arbitrary files and driven by arbitrary operations.
#include "FuzzSupport.h"

#include "engine/prefs/PrefStore.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <variant>

namespace
{
namespace fs = std::filesystem;

// Returns an empty directory on each call, so no input sees files left by an earlier one. The
// process id in the name keeps fuzzers running in parallel apart.
fs::path Scratch()
{
    static const fs::path dir =
        fs::temp_directory_path() / ("riftguard-fuzz-prefs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Whatever file bytes: the store opens them, moves them aside or keeps them, and stays usable.
void OpenRawFile(std::string_view bytes)
{
    const fs::path file = Scratch() / "prefs.db";
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are written
    // and the file is closed before the store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    PrefStore store;
    store.Open(file);
    // The values read are not checked: with arbitrary file contents there is nothing to compare
    // them to.
    store.GetInt("Gold", 0);
    store.SetInt("k", 1);
    store.Save();
    store.Close();
    fs::remove_all(file.parent_path());
}

using Value = std::variant<int, float, std::string>;

// A sequence of sets, deletes, actions, saves and reopenings, checked against a plain map.
void RunOperations(std::string_view ops)
{
    const fs::path file = Scratch() / "prefs.db";
    std::map<std::string, Value> expected;
    PrefStore store;
    store.Open(file);
    size_t i = 0;
    // Yields 0 once the input is used up, so an operation cut short still gets its operands.
    auto next = [&]() -> uint8_t { return i < ops.size() ? static_cast<uint8_t>(ops[i++]) : 0; };
    // Counts the actions begun and not yet ended, so that EndAction is called only for a matching
    // BeginAction.
    int depth = 0;
    while (i < ops.size())
    {
        const uint8_t op = next();
        // Only eight keys, so operations often meet on the same key, also with different value
        // types.
        const std::string key = "k" + std::to_string(next() % 8);
        switch (op % 8)
        {
        case 0:
        {
            // The signed byte gives values from -128000384 to 127000381, which fit an int.
            const int value = static_cast<int8_t>(next()) * 1000003;
            store.SetInt(key, value);
            expected[key] = value;
            break;
        }
        case 1:
        {
            uint32_t bits = 0;
            // The first byte ends up highest: 3F 80 00 00 becomes 1.0f.
            for (int b = 0; b < 4; ++b)
            {
                bits = (bits << 8) | next();
            }
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof(value));
            store.SetFloat(key, value);
            // NaN is not recorded, since it never equals itself. The map keeps the earlier value,
            // so the final check expects the store to have kept it too.
            if (!std::isnan(value))
            {
                expected[key] = value;
            }
            break;
        }
        case 2:
        {
            const size_t length = next() % 16;
            const std::string text(ops.substr(std::min(i, ops.size()), length));
            // May move i past the end, which next() and the loop condition both tolerate.
            i += length;
            store.SetString(key, text);
            // Bytes that are not UTF-8 are refused and the earlier value stays; text is kept as given.
            const bool holdsText = store.HasKey(key) && store.GetInt(key, 0) != store.GetInt(key, 1) &&
                                   store.GetFloat(key, 0.0f) != store.GetFloat(key, 1.0f);
            // Each number getter was asked with two different defaults. Equal answers mean a
            // stored number; differing ones mean the defaults came back, so the key holds neither
            // an int nor a float. The map changes only if the new text also reads back.
            if (holdsText && store.GetString(key, "") == text)
            {
                expected[key] = text;
            }
            break;
        }
        case 3:
            store.DeleteKey(key);
            expected.erase(key);
            break;
        case 4:
            store.Save();
            break;
        case 5:
            // Reopening is tried only outside an action.
            if (depth == 0)
            {
                store.Close();
                store.Open(file);
            }
            break;
        case 6:
            store.BeginAction();
            ++depth;
            break;
        case 7:
            if (depth > 0)
            {
                store.EndAction();
                --depth;
            }
            break;
        }
    }
    // Ends the actions the input left open before the store is closed for the final check.
    while (depth-- > 0)
    {
        store.EndAction();
    }
    store.Close();
    store.Open(file);
    // Only keys in the map are compared; a deleted key that came back would not be noticed here.
    for (const auto& [key, value] : expected)
    {
        bool same = false;
        if (const int* number = std::get_if<int>(&value))
        {
            // The default differs from the expected number in its lowest bit, so a missing key
            // cannot pass as a match.
            same = store.GetInt(key, *number ^ 1) == *number;
        }
        else if (const float* real = std::get_if<float>(&value))
        {
            same = store.GetFloat(key, 0.5f) == *real;
        }
        else
        {
            same = store.GetString(key, "\x01") == std::get<std::string>(value);
        }
        if (!same)
        {
            std::abort(); // a value set and not deleted did not survive closing and reopening
        }
    }
    store.Close();
    fs::remove_all(file.parent_path());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    // The first byte chooses the mode, so an empty input has nothing to run. An odd byte opens the
    // rest as a raw file, an even one runs it as operations.
    if (size == 0)
    {
        return 0;
    }
    const std::string_view rest = FuzzText(data + 1, size - 1);
    if (data[0] & 1)
    {
        OpenRawFile(rest);
    }
    else
    {
        RunOperations(rest);
    }
    return 0;
}
