/*
 * Checks four game tables and the amount formatter against known answers. The fixture empties the
 * static tables, has RefDataMgr::InitBasic fill them, and records the log from before the load, so
 * a test can judge both the rows and the messages of loading. The tables outlive a test, which is
 * why they are cleared before and after it. GetRef gives null and logs an error for a key without
 * a row.
 */
#include "data/RefDataMgr.h"

#include "core/ToolMgr.h"
#include "data/RefFloor.h"
#include "data/RefUnits.h"
#include "data/RefWorld.h"
#include "data/RefWorldLevel.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace
{
void ClearTables()
{
    RefWorld::Clear();
    RefFloor::Clear();
    RefUnits::Clear();
    RefWorldLevel::Clear();
}

class RefDataMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearTables();
        RefDataMgr::Instance().InitBasic();
    }
    void TearDown() override { ClearTables(); }
    // As a member this is constructed before SetUp runs, so it holds the messages of InitBasic. A
    // capture opened inside a test would miss them.
    LogCapture log;
};

bool EndsWithUnit(const std::string& text)
{
    // std::isalpha is undefined for a negative char, hence the cast.
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text.back()));
}
} // namespace

TEST_F(RefDataMgrTest, ShippedTablesLoadInOrderWithoutErrors)
{
    EXPECT_EQ(RefWorld::cacheMap.size(), 6u);
    EXPECT_EQ(RefFloor::cacheMap.size(), 9u);
    EXPECT_EQ(RefUnits::cacheMap.size(), 103u);
    EXPECT_EQ(RefWorldLevel::cacheMap.size(), 6u);
    EXPECT_EQ(RefDataMgr::pendings, 0);
    for (const LogEntry& entry : log.Entries())
    {
        EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
    }
    // The whole log is compared, a start and an end line per table in load order, so one extra
    // message or a swapped table fails.
    const std::vector<std::string> expected = {
        "LoadTable:<world> start ...",      "LoadTable:<world> end !!! cnt:6",
        "LoadTable:<floor> start ...",      "LoadTable:<floor> end !!! cnt:9",
        "LoadTable:<units> start ...",      "LoadTable:<units> end !!! cnt:103",
        "LoadTable:<worldlevel> start ...", "LoadTable:<worldlevel> end !!! cnt:6",
    };
    std::vector<std::string> texts;
    for (const LogEntry& entry : log.Entries())
    {
        texts.push_back(entry.text);
    }
    EXPECT_EQ(texts, expected);
}

TEST_F(RefDataMgrTest, ShippedRowsCoverEveryKeyTheGameAsks)
{
    const RefWorld* first = RefWorld::GetRef(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Price, 0.0) << "world 1 is owned from the first launch";
    // Starts below zero so that world 1, with a price of 0, passes the strictly rising check.
    double lastPrice = -1.0;
    for (int id = 1; id <= 6; ++id)
    {
        const RefWorld* world = RefWorld::GetRef(id);
        ASSERT_NE(world, nullptr) << id;
        EXPECT_GT(world->Price, lastPrice) << id;
        EXPECT_EQ(world->Icon, "world_" + std::to_string(id));
        lastPrice = world->Price;
    }
    // Level-1 enemies cannot hurt (a new hero's health never refills between rebirths); every higher
    // level hits, and neither health nor attack ever goes down with the level.
    int lastHp = 0;
    int lastAtk = 0;
    for (int level = 1; level <= 9; ++level)
    {
        const RefFloor* floor = RefFloor::GetRef(level);
        ASSERT_NE(floor, nullptr) << level;
        EXPECT_GT(floor->HP, lastHp) << level;
        EXPECT_GE(floor->ATK, lastAtk) << level;
        // Compares two truth values: level 1 must have an attack below 1, levels 2 to 9 at least
        // 1.
        EXPECT_EQ(floor->ATK >= 1, level >= 2) << level;
        lastHp = floor->HP;
        lastAtk = floor->ATK;
    }
    for (int level = 1; level <= 6; ++level)
    {
        const RefWorldLevel* row = RefWorldLevel::GetRef(level);
        ASSERT_NE(row, nullptr) << level;
        EXPECT_GT(row->UpgradeNum, 0);
        EXPECT_GT(row->Mul, 0.0f);
        EXPECT_GT(row->SpendCoin, 0.0);
        EXPECT_GT(row->SpendGem, 0.0);
    }
}

TEST_F(RefDataMgrTest, MissingKeysAreLoggedAndGiveNothing)
{
    // Floors end at 9 and world levels at 6, so 10 and 7 are the first keys past the end.
    EXPECT_EQ(RefFloor::GetRef(10), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefFloor key:10"));
    EXPECT_EQ(RefWorld::GetRef(0), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefWorld key:0"));
    EXPECT_EQ(RefWorldLevel::GetRef(7), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefWorldLevel key:7"));
    EXPECT_EQ(RefUnits::GetRef(-1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "error RefUnits key:-1"));
}

TEST_F(RefDataMgrTest, EveryFiniteAmountGetsAUnit)
{
    ToolMgr& tool = ToolMgr::Instance();
    EXPECT_EQ(tool.ACNum(1500, false, 3), "1.5K");
    EXPECT_EQ(tool.ACNum(2.5e12, false, 3), "2.5T");
    EXPECT_EQ(tool.ACNum(1e15, false, 3), "1aa");
    // Goes up to the largest double, about 1.8e308. An exponent form such as 1e+33 would end in a
    // digit and fail.
    for (double amount : {1e33, 3.3e50, 1e100, std::numeric_limits<double>::max()})
    {
        const std::string text = tool.ACNum(amount, false, 3);
        EXPECT_TRUE(EndsWithUnit(text)) << amount << " -> " << text;
    }
}
