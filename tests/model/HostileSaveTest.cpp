/*
 * Plants bad values in the save, restarts the model and checks that it falls back to a usable
 * value and keeps running. Loading happens in Restart, so a test first writes the value, then
 * opens a LogCapture and only then restarts. A value that is malformed or out of range is logged
 * as an error, while a negative gold balance is a readable number and gets a warning.
 */
#include "ModelFixture.h"

#include "model/OfflineMgr.h"

#include <functional>
#include <limits>

namespace
{
class HostileSaveTest : public ModelFixture
{
};

struct HostileCase
{
    const char* name;
    std::function<void()> plant;  // what a crafted save holds
    std::function<bool()> loaded; // what the model must hold after a restart
    // Null where only the loaded value is checked and no log line is asked for.
    const char* error;            // the line that names the key
};

// Crafted values: each is logged with its key and replaced by the default, and play goes on.
TEST_F(HostileSaveTest, OutOfRangeAndWrongKindValuesAreLoggedAndReplaced)
{
    // 1e400 is above the largest double, about 1.8e308, so it is refused like infinity. The world
    // level falls back to 0 in the log but reads as 1, because play starts at level 1. The offline
    // stamp is the smallest 64-bit integer: it is a valid number, so only the range check stops
    // it, and subtracting it from the current time would overflow.
    const HostileCase cases[] = {
        {"nan gold", [] { LocalSave::SetString("Gold", "nan"); },
         [] { return CurrencyMgr::Instance().Gold() == 0.0; },
         "LocalSave: \"Gold\" holds \"nan\", not a finite amount; using 0"},
        {"infinite gems", [] { LocalSave::SetString("Gem", "inf"); },
         [] { return CurrencyMgr::Instance().Gem() == 0.0; },
         "LocalSave: \"Gem\" holds \"inf\", not a finite amount; using 0"},
        {"overflowing gold", [] { LocalSave::SetString("Gold", "1e400"); },
         [] { return CurrencyMgr::Instance().Gold() == 0.0; },
         "LocalSave: \"Gold\" holds \"1e400\", not a finite amount; using 0"},
        {"negative earnings", [] { LocalSave::SetString("EarnCoin", "-5"); },
         [] { return WorldMgr::Instance().EarnCoin() == 0.0; }, nullptr},
        {"negative floor level", [] { LocalSave::SetInt("WorldLevel_1_Floor1_Level", -3); },
         [] { return Floor(1).Level() == 0; },
         "LocalSave: \"WorldLevel_1_Floor1_Level\" holds -3, outside 0..9; using 0"},
        {"endless floor level",
         [] { LocalSave::SetInt("WorldLevel_1_Floor1_Level", std::numeric_limits<int>::max()); },
         [] { return Floor(1).Level() == 0; },
         "LocalSave: \"WorldLevel_1_Floor1_Level\" holds 2147483647, outside 0..9; using 0"},
        {"floor level of the wrong kind", [] { LocalSave::SetString("WorldLevel_1_Floor1_Level", "4"); },
         [] { return Floor(1).Level() == 0; },
         "LocalSave: \"WorldLevel_1_Floor1_Level\" does not hold a whole number; using 0"},
        {"huge line level", [] { LocalSave::SetInt("World_1_Power_Level", std::numeric_limits<int>::max()); },
         [] { return UpgradeMgr::Instance().GetLevel(UpgradeType::Power) == 0; },
         "LocalSave: \"World_1_Power_Level\" holds 2147483647, outside 0..10000; using 0"},
        {"world level past the game", [] { LocalSave::SetInt("WorldLevel", 99); },
         [] { return UpgradeMgr::Instance().WorldLevel() == 1; },
         "LocalSave: \"WorldLevel\" holds 99, outside 0..6; using 0"},
        {"offline stamp at the end of time",
         [] { LocalSave::SetString("OfflineDate", "-9223372036854775808"); },
         [] { return OfflineMgr::Instance().OfflineDate() == 0; },
         "LocalSave: \"OfflineDate\" holds \"-9223372036854775808\", not a time stamp from 1970 to 2100; "
         "using 0"},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, the bad value of the case before would still be in the save and log its
        // own error.
        LocalSave::DeleteAll();
        c.plant();
        LogCapture log;
        Restart();
        // The offline stamp is checked after this call, which reads it from the save; the other
        // cases just run through it.
        OfflineMgr::Instance().Init();
        EXPECT_TRUE(c.loaded());
        if (c.error)
        {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Dump();
        }
        // Steps the model on the replaced values for 2.5 s, as loading alone would not show that
        // they can be played with.
        RunFrames(10, 0.25f); // and the game plays on
    }
}

TEST_F(HostileSaveTest, ANegativeBalanceLoadsAsZeroWithALogLine)
{
    LocalSave::SetString("Gold", "-42.25");
    LogCapture log;
    Restart();
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0.0);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "LocalSave: \"Gold\" holds the negative amount -42.25; loaded as 0"))
        << log.Dump();
}

TEST_F(HostileSaveTest, SavedTextIsShortAndPlainInTheLog)
{
    // The log keeps 40 characters of the saved text: the escape byte shown as "?", the four of
    // "[31m" and 35 of the 500 nines, followed by "...". The escape sequence would otherwise
    // change the colours of a terminal showing the log.
    LocalSave::SetString("Gold", std::string("\x1b[31m") + std::string(500, '9') + "x");
    LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LocalSave: \"Gold\" holds \"?[31m" + std::string(35, '9') +
                                                  "...\", not a finite amount; using 0"))
        << log.Dump();
}
} // namespace
