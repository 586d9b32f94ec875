#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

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
