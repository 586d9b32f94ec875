// The log file: every line reaches it, and past its size it rotates into a bounded set of files.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(LogFile, RotatesPastItsSizeAndKeepsOnlyItsBackups)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("riftguard-logtest-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "riftguard.log";
    constexpr size_t maxBytes = 4096;
    Log::SetFile(file.string(), maxBytes, 2);
    const std::string line(100, 'x');
    for (int i = 0; i < 400; ++i)
    {
        Log::Info(line + std::to_string(i));
    }
    Log::Info("the last line");
    Log::SetFile("");

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        ++files;
        EXPECT_LE(entry.file_size(), maxBytes) << entry.path();
    }
    EXPECT_EQ(files, 3) << "the log and two old ones";
    EXPECT_TRUE(std::filesystem::exists(dir / "riftguard.1.log"));
    EXPECT_TRUE(std::filesystem::exists(dir / "riftguard.2.log"));
    EXPECT_NE(ReadAll(file).find("the last line"), std::string::npos);
    // The oldest lines are gone for good: the files stay bounded however long the game runs.
    for (const char* name : {"riftguard.log", "riftguard.1.log", "riftguard.2.log"})
    {
        EXPECT_EQ(ReadAll(dir / name).find(line + "0\n"), std::string::npos) << name;
    }
    std::filesystem::remove_all(dir);
}
