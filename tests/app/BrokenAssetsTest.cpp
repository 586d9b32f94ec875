/*
 * Copies the game's assets to a temporary folder, spoils one file of the copy, runs the real
 * executable on it and checks the exit code and the message in its output. Each case gets a fresh
 * copy, so faults do not add up. Two of the cases expect the run to carry on and end with 0; the
 * unreadable main window template expects 1.
 */
#include "app/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace
{
// A copy of the game's assets that a case may spoil; the real ones stay untouched.
std::filesystem::path CopyAssets(const std::string& label)
{
    const std::filesystem::path dir = FreshTempDir(label);
    std::filesystem::copy(std::filesystem::path(RIFTGUARD_SOURCE_DIR) / "assets", dir / "assets",
                          std::filesystem::copy_options::recursive);
    return dir;
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceFirst(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadText(file);
    const size_t at = text.find(from);
    // A pattern that is no longer in the asset fails here, instead of letting the case run on
    // unspoiled files. The assertion leaves just this helper; the caller carries on.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << text;
}
} // namespace

// Spoiled assets of the real game: each run ends on its own with the fault named, never by a signal.
TEST(BrokenAssets, TheGameNamesTheFaultAndNeverAborts)
{
    struct Case
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> spoil;
        int exitCode;
        const char* message;
    };
    // The first case stays valid JSON with a number where text belongs, the second breaks the
    // syntax with a double comma, and the third empties the file simply by opening it for writing.
    const Case cases[] = {
        {"child-name",
         [](const std::filesystem::path& assets)
         { ReplaceFirst(assets / "ui/Win_MainWindow.json", "\"name\": \"MainTop\"", "\"name\": 5"); },
         0, "ui/Win_MainWindow.json: /children/0/name: expected text"},
        {"main-window-text",
         [](const std::filesystem::path& assets)
         { ReplaceFirst(assets / "ui/Win_MainWindow.json", "\"layer\": 5,", "\"layer\": 5,,"); },
         1, "the template ui/Win_MainWindow.json is missing or unreadable"},
        {"units-empty",
         [](const std::filesystem::path& assets) { std::ofstream(assets / "refdata/units.txt"); }, 0,
         "ParseTable: the table units holds no rows"},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path dir = CopyAssets(std::string("broken-") + c.label);
        c.spoil(dir / "assets");
        // The frame limit ends a run that survives its fault.
        const RunResult run = RunGame("--headless --frames 90 --data " + (dir / "data").string() +
                                      " --assets " + (dir / "assets").string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.label << "\n"
                                                                 << run.output.substr(0, 2000);
        std::filesystem::remove_all(dir);
    }
}
