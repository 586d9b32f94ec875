/*
 * Fills a save, locks it through a second SQLite connection held by the test itself, runs the game
 * against it and reads the file again afterwards. The order matters: the lock must be held before
 * the game starts and released before the save is reopened.
 */
#include "app/GameRun.h"

#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fstream>

// A save held by another program: the game shows and plays the player's progress, says once that it
// cannot be saved, and nothing of the file is lost.
TEST(LockedSave, ProgressIsShownThePlayerIsToldAndTheFileKeepsItsValues)
{
    const std::filesystem::path dir = FreshTempDir("locked-save");
    const std::filesystem::path save = dir / "data" / "prefs.db";
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(save));
        store.SetString("Gold", "4321");
        store.SetString("Gem", "77");
        store.Save();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once rather than at a first write, and it stays held until
    // the game has ended.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    std::ofstream(dir / "script.txt") << "wait 2\ndump state.json\n";
    const RunResult run = RunGame("--headless --data " + (dir / "data").string() + " --script " +
                                  (dir / "script.txt").string() + " --frames 200");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a COMMIT alone keeps the file lock; closing the connection lets it
    // go.
    sqlite3_close(other);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("progress cannot be saved: locked"), std::string::npos) << run.output;

    // The script's relative path resolves against the test's own working directory, which the game
    // inherits. The dump is removed before the checks, so a failing one leaves nothing behind.
    const nlohmann::json state = ReadJson(std::filesystem::current_path() / "state.json");
    std::filesystem::remove(std::filesystem::current_path() / "state.json");
    ASSERT_FALSE(state.is_discarded()) << run.output;
    // Balances are stored as text and dumped as numbers: "4321" comes back as 4321.0.
    EXPECT_EQ(state["gold"], 4321.0);
    EXPECT_EQ(state["gem"], 77.0);
    EXPECT_NE(state["openWindows"].dump().find("ZkMsgTipWindow"), std::string::npos) << state["openWindows"];

    PrefStore store;
    ASSERT_TRUE(store.Open(save));
    // The empty default makes a lost key fail here too.
    EXPECT_EQ(store.GetString("Gold", ""), "4321");
    EXPECT_EQ(store.GetString("Gem", ""), "77");
    store.Close();
    std::filesystem::remove_all(dir);
}
