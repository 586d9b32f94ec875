/*
 * Checks which asset paths are let through and whether a file comes back from disk unchanged. The
 * path tests look for two results of a refusal, the failed return value and the error in the
 * captured log. The file test works in a temporary folder of its own and hands ReadFile full
 * paths.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(Resources, RefusesPathsThatLeaveTheAssetFolder)
{
    struct Case
    {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"refdata/world", true},
        {"../etc/passwd", false},
        {"/etc/passwd", false},
        {"ui/../../x", false},
        {"", false},
        {"Prefab/..hidden", true},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per path keeps refusals apart: the message expected for the empty path
        // is the beginning of the message for each other one.
        LogCapture log;
        EXPECT_EQ(Resources::IsSafePath(c.path), c.safe) << c.path;
        EXPECT_EQ(log.Contains(LogLevel::Error, std::string("Resources: refused path ") + c.path), !c.safe)
            << c.path;
    }
}

TEST(Resources, RefusedPathLoadsNothing)
{
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../CMakeLists").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Resources: refused path ../CMakeLists"));
}

TEST(Resources, AFileIsReadWholeByteForByte)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "riftguard-read-file-test";
    std::filesystem::create_directories(dir);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string large(300000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
    {
        // The pattern repeats after 251 bytes, an odd length, so a block read twice or put in the
        // wrong place would not line up.
        large[i] = static_cast<char>((i * 7919) % 251);
    }
    const Case cases[] = {
        {"empty", ""},
        {"with zero bytes and line ends", std::string("a\0b\r\nc\n\0", 8)},
        {"larger than a stream's buffer", large},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path file = dir / c.what;
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // ReadFile opens it.
        std::ofstream(file, std::ios::binary)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        // Old content must be replaced, not appended to, which the empty file shows best.
        std::string read = "left over";
        EXPECT_TRUE(Resources::ReadFile(file, read)) << c.what;
        EXPECT_EQ(read, c.bytes) << c.what;
    }
    std::string read;
    EXPECT_FALSE(Resources::ReadFile(dir / "missing", read));
    EXPECT_FALSE(Resources::ReadFile(dir, read)) << "a folder is not a file";
    std::filesystem::remove_all(dir);
}
