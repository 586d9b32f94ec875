/*
 * Tests the preference store against real SQLite files, mostly by writing, closing, reopening and
 * comparing. Each test gets a folder of its own, and the state of the file is also examined from
 * outside the store: through a second SQLite connection, as raw bytes, or as a copy without its
 * write-ahead log. Failures are produced by damaging files, holding locks from another connection,
 * killing forked children, and a statement hook that can count statements or refuse them. A log
 * capture has to exist before the call whose messages it checks.
 */
#include "engine/prefs/PrefStore.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempFolder
{
    TempFolder()
    {
        // The process id alone would not do: a test can hold a second folder beside the fixture's
        // own in the same process, and the random number keeps the two apart.
        std::random_device seed;
        path = fs::temp_directory_path() /
               ("riftguard-prefs-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        // The overload with an error code does not throw on a failed removal, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that does not exist reads as an empty string rather than failing, so a comparison with
// this result cannot tell a missing file from an empty one.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Works through its own connection, past the store's checks. A failed assertion here returns from
// this helper only; the calling test is marked as failed but goes on.
void Sql(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The damaged copies moved aside, without the journal files that went along with them.
std::vector<fs::path> MovedCopies(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("prefs.db.corrupt-") && !journal)
        {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting by name gives the callers a fixed order, so they can
    // say which copy is the first and which the second.
    std::sort(found.begin(), found.end());
    return found;
}

// For messages with a reason in the middle that comes from SQLite and is not pinned down by the
// tests: the fixed text before and after it is compared, and the part between is left open.
bool HasErrorLike(const LogCapture& log, const std::string& start, const std::string& end)
{
    for (const LogEntry& e : log.Entries())
    {
        // The size test keeps the two parts from overlapping, as "abc" would otherwise match the
        // start "ab" and the end "bc". It also keeps the subtraction below from wrapping round
        // when the text is shorter than the end.
        if (e.level == LogLevel::Error && e.text.rfind(start, 0) == 0 &&
            e.text.size() >= start.size() + end.size() &&
            e.text.compare(e.text.size() - end.size(), end.size(), end) == 0)
        {
            return true;
        }
    }
    return false;
}

class PrefStoreTest : public ::testing::Test
{
protected:
    // Must stay declared before the file path, which is built from it; members are initialised in
    // the order of declaration.
    TempFolder folder;
    fs::path file = folder.path / "prefs.db";
};
} // namespace

TEST_F(PrefStoreTest, ValuesOfEveryKindSurviveCloseAndReopen)
{
    // The length is given because a string made from the bare literal would stop at the NUL and
    // hold just "a".
    const std::string nul("a\0b", 3);
    const std::string longText(200000, 'x');
    // Neither of the two folders above the file exists yet, so opening has to create them.
    const fs::path nested = folder.path / "deeper" / "still" / "prefs.db";
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(nested));
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        store.SetFloat("third", 1.0f / 3.0f);
        store.SetFloat("negativeZero", -0.0f);
        store.SetFloat("infinite", std::numeric_limits<float>::infinity());
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetString("empty", "");
        store.SetString("chinese", "金币");
        store.SetString("nul", nul);
        store.SetString("long", longText);
        store.SetString("", "empty key");
        store.SetInt("changed", 1);
        store.SetInt("changed", 2);
    }
    // The first store went out of scope with the block above, which closed the file; this one can
    // know the values from the file alone.
    PrefStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("third", 0), 1.0f / 3.0f);
    // Negative zero compares equal to zero, so an equality test would pass even with the sign
    // lost.
    EXPECT_TRUE(std::signbit(store.GetFloat("negativeZero", 1)));
    EXPECT_EQ(store.GetFloat("infinite", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the saved value, so an empty text that was stored is told apart
    // from a key that is absent.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("chinese", ""), "金币");
    EXPECT_EQ(store.GetString("nul", ""), nul);
    EXPECT_EQ(store.GetString("long", ""), longText);
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_EQ(store.GetInt("changed", 0), 2);
    EXPECT_FALSE(store.HasKey("never set"));
}

// The store's own connection leaves the kind column's rule unchecked (it costs most of a write): every
// row it writes, also when a key changes kind or is written inside an action, must still keep it.
TEST_F(PrefStoreTest, EveryRowWrittenKeepsTheKindRuleTheFileChecksAtOpen)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("int", 1);
    store.SetFloat("float", 0.5f);
    store.SetString("string", "text");
    // Turns an int key into text outside an action; the set on "float" further down turns a float
    // key into an int inside one. Both paths must write the new kind along with the new value.
    store.SetString("int", "now text");
    store.BeginAction();
    store.SetInt("float", 3);
    store.SetFloat("inAction", 2.5f);
    store.EndAction();

    // A fresh connection has the check on the kind column switched on, so its integrity check also
    // tests the rows that the store wrote without it. The store is still open meanwhile, and its
    // finished writes are already visible here.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    std::vector<std::string> answers;
    for (const char* sql : {"PRAGMA integrity_check", "SELECT group_concat(key || ':' || kind, ',') FROM "
                                                      "(SELECT key, kind FROM prefs ORDER BY key)"})
    {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, sql, -1, &statement, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        answers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(other);
    // Each pair is key:kind in key order, so "float:int" is the key named float, which now holds
    // an int.
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "float:int,inAction:float,int:string,string:string"}));

    // A row that breaks the rule, written past it by another program, is still found at open.
    Sql(file, "PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES ('odd', 'colour', 1);");
    store.Close();
    LogCapture log;
    PrefStore reopened;
    EXPECT_TRUE(reopened.Open(file));
    // The broken rule condemns the whole file, not just the odd row: good keys are gone from the
    // reopened store too, and the old file is kept as one moved copy. Rows that keep the rule but
    // hold an unusable value are treated more mildly, as a later test shows.
    EXPECT_FALSE(reopened.HasKey("int"));
    EXPECT_EQ(MovedCopies(folder.path).size(), 1u);
}

TEST_F(PrefStoreTest, AnotherKindOrAnAbsentKeyYieldsTheDefault)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "7");
    // The first pass reads the values as they were just set, the second as they were loaded from
    // the file. Both must be equally strict about kinds: the text "7" does not count as the int 7,
    // nor the int 5 as a float.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "before reopening" : "after reopening");
        EXPECT_EQ(store.GetFloat("int", -1), -1);
        EXPECT_EQ(store.GetString("int", "d"), "d");
        EXPECT_EQ(store.GetInt("float", -1), -1);
        EXPECT_EQ(store.GetString("float", "d"), "d");
        EXPECT_EQ(store.GetInt("string", -1), -1);
        EXPECT_EQ(store.GetFloat("string", -1), -1);
        EXPECT_EQ(store.GetInt("absent", -1), -1);
        EXPECT_EQ(store.GetInt("int", -1), 5);
        EXPECT_EQ(store.GetFloat("float", -1), 2.5f);
        EXPECT_EQ(store.GetString("string", "d"), "7");
        store.Close();
        ASSERT_TRUE(store.Open(file));
    }
}

TEST_F(PrefStoreTest, SettingAnotherKindReplacesTheValue)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetString("k", "text");
    store.SetInt("k", 3);
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("k", 0), 3);
    // A key has one value of one kind. If the earlier text had stayed in the file beside the int,
    // it would come back here after reopening.
    EXPECT_EQ(store.GetString("k", "gone"), "gone");
}

TEST_F(PrefStoreTest, WhatTheStoreCannotHoldIsLoggedAndSkipped)
{
    struct Case
    {
        const char* name;
        std::function<void(PrefStore&)> set;
        const char* key; // the key whose old value must stay
        std::string error;
    };
    // The texts break UTF-8 in different ways: a continuation byte with no lead, a slash spread
    // over two bytes, an encoded surrogate, and a three-byte character cut after two. In messages
    // the bad bytes of a key appear escaped, so the log itself stays readable. The key with a NUL
    // needs an explicit length of 3, or it would arrive as plain "k".
    const std::vector<Case> cases = {
        {"stray continuation byte", [](PrefStore& s) { s.SetString("k", "gold\x80"); }, "k",
         "PrefStore: the text for \"k\" is not valid UTF-8; not saved"},
        {"overlong slash", [](PrefStore& s) { s.SetString("k", "\xc0\xaf"); }, "k",
         "PrefStore: the text for \"k\" is not valid UTF-8; not saved"},
        {"surrogate", [](PrefStore& s) { s.SetString("k", "\xed\xa0\x80"); }, "k",
         "PrefStore: the text for \"k\" is not valid UTF-8; not saved"},
        {"cut sequence", [](PrefStore& s) { s.SetString("k", "\xe9\x87"); }, "k",
         "PrefStore: the text for \"k\" is not valid UTF-8; not saved"},
        {"invalid key", [](PrefStore& s) { s.SetInt("k\xff", 1); }, "k\xff",
         "PrefStore: the key \"k\\xff\" is not valid UTF-8 text; not saved"},
        {"key with NUL", [](PrefStore& s) { s.SetInt(std::string_view("k\0x", 3), 1); }, "k",
         "PrefStore: the key \"k\\x00x\" is not valid UTF-8 text; not saved"},
        {"NaN", [](PrefStore& s) { s.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); }, "k",
         "PrefStore: NaN cannot be saved under \"k\"; kept the previous value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrefStore store;
        ASSERT_TRUE(store.Open(file));
        // The cases share one file, so what the case before left behind is cleared first.
        store.DeleteAll();
        store.SetString("k", "old");
        LogCapture log;
        c.set(store);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << log.Dump();
        EXPECT_EQ(store.GetString("k", ""), "old");
        // Still no float under the key, so the refused NaN did not change the kind of the old
        // value either.
        EXPECT_EQ(store.GetFloat("k", -1), -1);
        store.Close();
        ASSERT_TRUE(store.Open(file));
        EXPECT_EQ(store.GetString("k", ""), "old");
        // True where the case watches "k" itself, false for the key with the invalid byte, which
        // must not have reached the file. For the key with the NUL, "k" is watched because a key
        // cut at the NUL would have overwritten it.
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) == "k");
    }
}

TEST_F(PrefStoreTest, ValueSetJustBeforeAKillIsThereAfterReopening)
{
    // The pipe tells the parent when the child's setters have returned; killing after a fixed
    // delay could strike too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        close(ready[0]);
        PrefStore store;
        char signal = store.Open(file) ? 'y' : 'n';
        for (int i = 1; i <= 100; ++i)
        {
            store.SetInt("count", i);
        }
        store.SetString("last", "written just before the kill");
        // Tell the parent the setters have returned, then wait to be killed without tidying up.
        if (write(ready[1], &signal, 1) != 1)
        {
            // Leaves at once, so that the child does not run on into the parent's half of the
            // test.
            _exit(2);
        }
        // A pause ends when a signal is handled, hence the loop; the child must stay alive and
        // leave its store open until the kill.
        for (;;)
        {
            pause();
        }
    }
    // With the parent's write end closed, the read below returns 0 if the child dies before
    // writing. Left open, it would block for good.
    close(ready[1]);
    char signal = 0;
    const bool told = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or close runs in the child, and the file holds
    // just what the setters had written by themselves.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The checks come after the kill and the wait, since a failed assertion returns from the test
    // and would otherwise leave the child behind.
    ASSERT_TRUE(told);
    ASSERT_EQ(signal, 'y');
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("count", 0), 100);
    EXPECT_EQ(store.GetString("last", ""), "written just before the kill");
}

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsAfresh)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // The first three are broken at different depths: no SQLite header at all, a right 16-byte
    // header with nonsense after it, and a real store with one bad page. The last two are sound
    // databases whose tables are not the store's, and they must be treated as damage too.
    const std::vector<Case> cases = {
        {"not a database", [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "garbage"); }},
        {"header then garbage", [](const fs::path& f)
         { WriteFile(f, std::string("SQLite format 3\0", 16) + std::string(8000, '\x7f')); }},
        {"damaged page",
         [](const fs::path& f)
         {
             {
                 PrefStore store;
                 ASSERT_TRUE(store.Open(f));
                 // About 90,000 characters of values, far more than one page holds, so the table
                 // is spread over many pages below its root.
                 for (int i = 0; i < 300; ++i)
                 {
                     store.SetString("key" + std::to_string(i), std::string(300, 'v'));
                 }
             }
             // Opened for reading and writing together, which keeps the contents; opening for
             // output alone would empty the file.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(4096); // the header of the second page: the preference table's root
             io.write(std::string(16, '\xff').data(), 16);
         }},
        {"foreign database",
         [](const fs::path& f) { Sql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"other preference layout",
         [](const fs::path& f) { Sql(f, "CREATE TABLE prefs (key TEXT, value);"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder for each case, or the copies moved aside by earlier cases would be counted here
        // as well.
        TempFolder caseFolder;
        const fs::path f = caseFolder.path / "prefs.db";
        c.damage(f);
        // Has to be read before opening, as the open moves the file away. The moved copy must
        // match it byte for byte, so nothing was repaired or changed on the way.
        const std::string damaged = ReadFile(f);

        LogCapture log;
        PrefStore store;
        ASSERT_TRUE(store.Open(f));
        const auto moved = MovedCopies(caseFolder.path);
        ASSERT_EQ(moved.size(), 1u) << log.Dump();
        EXPECT_TRUE(ReadFile(moved[0]) == damaged); // not printed: binary
        EXPECT_TRUE(HasErrorLike(log, "PrefStore: the save file " + f.string() + " is damaged (",
                                 "); moved it to " + moved[0].string() + " and started afresh"))
            << log.Dump();

        // The case with the damaged page did hold this key; the fresh store starts empty and does
        // not pick up what was still readable.
        EXPECT_FALSE(store.HasKey("key1"));
        store.SetInt("fresh", 1);
        store.Close();
        ASSERT_TRUE(store.Open(f));
        EXPECT_EQ(store.GetInt("fresh", 0), 1);
        // Still one copy: the store made in place of the damaged file is itself accepted at the
        // next open.
        EXPECT_EQ(MovedCopies(caseFolder.path).size(), 1u);
    }
}

TEST_F(PrefStoreTest, DamagedFileTakesItsJournalAlongAndKeepsEarlierCopies)
{
    WriteFile(file, std::string(1000, 'g'));
    // Left behind, this journal would lie beside the new database of the same name although it
    // belongs to the old one.
    WriteFile(folder.path / "prefs.db-wal", "stale journal");
    // An earlier damaged copy made within the same second must not be overwritten.
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.Close();
    // Another letter than the first time, so that the contents show which copy is which.
    WriteFile(file, std::string(1000, 'h'));
    ASSERT_TRUE(store.Open(file));

    // prefs.db.corrupt-<t> with its journal beside it, then the second copy under a new name.
    const auto moved = MovedCopies(folder.path);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(ReadFile(moved[0]) == std::string(1000, 'g'));
    EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale journal");
    EXPECT_TRUE(ReadFile(moved[1]) == std::string(1000, 'h'));
    // Holds whether the fresh store has written a journal of its own or there is none, since a
    // missing file reads as empty.
    EXPECT_NE(ReadFile(folder.path / "prefs.db-wal"), "stale journal");
}

TEST_F(PrefStoreTest, EmptyFileIsAFreshStore)
{
    // To SQLite a file of zero bytes is a valid database without tables, so it must not be taken
    // for a damaged one.
    WriteFile(file, "");
    LogCapture log;
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("k", 1);
    EXPECT_TRUE(MovedCopies(folder.path).empty());
    EXPECT_EQ(log.Count("PrefStore: using " + file.string() + " (0 values)"), 1) << log.Dump();
}

TEST_F(PrefStoreTest, FileThatCannotBeOpenedIsLeftAloneAndTheStoreKeepsToMemory)
{
    // SQLite cannot open a folder as a database, which gives a failure to open that is not damage;
    // nothing may be moved aside for it.
    fs::create_directories(file); // a folder where the file should be
    LogCapture log;
    PrefStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "PrefStore: cannot use the save file " + file.string() +
                                          " (unable to open database file); preferences are kept in memory "
                                          "only"))
        << log.Dump();
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(MovedCopies(folder.path).empty());
    store.SetInt("k", 4);
    EXPECT_EQ(store.GetInt("k", 0), 4);
    // This warning is for a store that was never opened. Here the error at open has already said
    // that preferences stay in memory.
    EXPECT_EQ(log.Count("PrefStore: no save file is open; preferences are kept in memory only"), 0);
}

TEST_F(PrefStoreTest, StoreNeverOpenedWorksInMemoryAndWarnsOnce)
{
    LogCapture log;
    PrefStore store;
    store.SetInt("a", 1);
    store.SetString("b", "two");
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.GetString("b", ""), "two");
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    store.Save();
    EXPECT_EQ(log.Count("PrefStore: no save file is open; preferences are kept in memory only"), 1)
        << log.Dump();
    // Several changes and a save, yet one message in all: the warning is not repeated and no other
    // is added.
    EXPECT_EQ(log.Entries().size(), 1u) << log.Dump();
}

TEST_F(PrefStoreTest, DeletionsArePersisted)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b", 0), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    // Set after everything was deleted, so it must outlive the reopening while "b" stays gone; the
    // file has to keep the order of the two.
    store.SetInt("c", 3);
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c", 0), 3);
}

TEST_F(PrefStoreTest, SaveMovesTheJournalIntoTheFile)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetString("Gold", "12.5");
    const fs::path wal = folder.path / "prefs.db-wal";
    ASSERT_TRUE(fs::exists(wal));
    // Makes sure there is something to move, or the empty journal after the save would prove
    // nothing.
    EXPECT_GT(fs::file_size(wal), 0u);
    store.Save();
    // The journal is cut to zero length and not removed; asking for the size of a missing file
    // would throw.
    EXPECT_EQ(fs::file_size(wal), 0u);

    // The database file alone now holds the value.
    fs::copy_file(file, folder.path / "copy.db");
    PrefStore copy;
    ASSERT_TRUE(copy.Open(folder.path / "copy.db"));
    EXPECT_EQ(copy.GetString("Gold", ""), "12.5");
}

// The int saved under the key in the database file alone, without its log, or nothing.
std::optional<int> IntInFileAlone(const fs::path& file, const std::string& key)
{
    const fs::path copy = file.parent_path() / "alone.db";
    // A journal left beside the copy by an earlier use would be read together with it and could
    // supply values that the database file does not hold.
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        fs::remove(copy.string() + suffix);
    }
    // The copy is taken without its log, because opening the original through SQLite would show
    // the log's contents too and hide whether they had been moved.
    fs::copy_file(file, copy);
    sqlite3* db = nullptr;
    std::optional<int> found;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) == SQLITE_ROW)
        {
            found = sqlite3_column_int(select, 0);
        }
    }
    // Both calls accept null, so this also holds when opening or preparing failed; the result is
    // then empty, as for an absent key.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return found;
}

TEST_F(PrefStoreTest, AFullLogIsMovedIntoTheFileBesideTheCommitsNotInsideThem)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    int ownCheckpoints = 0;
    store.SetStatementHook(
        [&](std::string_view kind)
        {
            // Counts just the checkpoints the store makes itself; those of the background thread
            // do not come through here. Returning 0 lets the statement run.
            ownCheckpoints += kind == "checkpoint" ? 1 : 0;
            return 0;
        });
    // A low limit, so that the 12 commits below pass it: each adds at least one page to the log.
    store.SetLogCheckpointPages(4);
    constexpr int kills = 12;
    {
        // With the thread held back, every commit past the limit still returns, and none of them
        // moved the log: a commit that checkpointed would have put the values in the file.
        const auto held = store.HoldBackgroundCheckpoints();
        for (int i = 0; i < kills; ++i)
        {
            store.SetInt("Kill_" + std::to_string(i), i + 1);
        }
        // The value was committed but is not in the database file yet, so it is still in the log
        // alone.
        EXPECT_EQ(IntInFileAlone(file, "Kill_0"), std::nullopt);
        EXPECT_EQ(store.BackgroundCheckpoints(), 0);
    }
    // Let go, the thread moves the log into the file on its own.
    for (int wait = 0; wait < 2000 && store.BackgroundCheckpoints() == 0; ++wait)
    {
        // At most 2000 waits of 5 ms, about ten seconds; if the thread never works, the assertion
        // after the loop fails instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(store.BackgroundCheckpoints(), 1);
    for (int i = 0; i < kills; ++i)
    {
        EXPECT_EQ(IntInFileAlone(file, "Kill_" + std::to_string(i)), i + 1) << i;
    }
    EXPECT_EQ(ownCheckpoints, 0);

    // Writing goes on over the moved log, and the store's own checkpoint still empties it.
    store.SetInt("Kill_0", 100);
    store.Save();
    // One checkpoint of the store's own, from the save; the zero above shows that the twelve sets
    // caused none.
    EXPECT_EQ(ownCheckpoints, 1);
    EXPECT_EQ(fs::file_size(folder.path / "prefs.db-wal"), 0u);
    EXPECT_EQ(IntInFileAlone(file, "Kill_0"), 100);
    EXPECT_EQ(store.BackgroundCheckpoints(), 0); // stopped with the log empty

    // The next full log starts it again.
    const int ownBefore = ownCheckpoints;
    // New values, 200 for Kill_0 up to 211 for Kill_11, so the final reads cannot be satisfied by
    // what the first round left in the file.
    for (int i = 0; i < kills; ++i)
    {
        store.SetInt("Kill_" + std::to_string(i), 200 + i);
    }
    for (int wait = 0; wait < 2000 && store.BackgroundCheckpoints() == 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(store.BackgroundCheckpoints(), 1);
    EXPECT_EQ(ownCheckpoints, ownBefore);
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("Kill_0", 0), 200);
    EXPECT_EQ(store.GetInt("Kill_11", 0), 211);
}

TEST_F(PrefStoreTest, WritesThatFailAreWrittenOnceWritingWorksAgain)
{
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock without changing anything. Others may still read, but the store's next
    // write finds the database locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("whileLocked", 1);
    EXPECT_EQ(store.GetInt("whileLocked", 0), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "PrefStore: cannot write to " + file.string() +
                                          ": database is locked; changes are kept in memory until writing "
                                          "works again"))
        << log.Dump();

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing sets the first key again: this write is what notices that the lock is gone, and it
    // must bring the waiting change along.
    store.SetInt("afterwards", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "PrefStore: writing to " + file.string() + " works again"));
    EXPECT_EQ(log.Count("PrefStore: cannot write to " + file.string() +
                        ": database is locked; changes are kept in memory until writing works again"),
              1);
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("whileLocked", 0), 1);
    EXPECT_EQ(store.GetInt("afterwards", 0), 2);
}

TEST_F(PrefStoreTest, UnreadableRowsAreSkippedAndTheRestLoads)
{
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("good", 1);
    }
    // The kinds are permitted ones, so the file passes the check at open, but the values do not
    // fit them: text under an int, 1099511627776, which is 2 to the power 40 and too large for an
    // int, and a byte that is not UTF-8.
    Sql(file, "INSERT INTO prefs VALUES ('textAsInt', 'int', 'seven');"
              "INSERT INTO prefs VALUES ('huge', 'int', 1099511627776);"
              "INSERT INTO prefs VALUES ('badText', 'string', CAST(x'ff' AS TEXT));");
    LogCapture log;
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("good", 0), 1);
    for (const char* key : {"textAsInt", "huge", "badText"})
    {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(
            log.Contains(LogLevel::Warning, std::string("PrefStore: skipped the unreadable value of \"") +
                                                key + "\" in " + file.string()))
            << log.Dump();
    }
    // A later set overwrites the bad row.
    store.SetInt("huge", 5);
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("huge", 0), 5);
}

namespace
{
// Runs `body` in a child process that dies of SIGKILL when the store reaches write statement `killAt`
// (counted from 1 once `body` arms the counter). Returns whether the child was killed.
bool RunUntilKilledAt(int killAt, const std::function<void(PrefStore&, int& counter)>& body,
                      const fs::path& file)
{
    const pid_t child = fork();
    if (child == 0)
    {
        PrefStore store;
        if (!store.Open(file))
        {
            // Not a death by signal, so the caller is told the child was not killed; it then
            // misses the finished action in the file and fails, so a failed open does not go
            // unnoticed.
            _exit(3);
        }
        int counter = -1; // not counting until the body sets it to 0
        store.SetStatementHook(
            [&](std::string_view) -> int
            {
                // While the counter is -1 the statements of opening pass uncounted. Once it is 0,
                // the first statement makes it 1, so a killAt of 1 dies before the action has
                // begun.
                if (counter >= 0 && ++counter == killAt)
                {
                    raise(SIGKILL);
                }
                return 0;
            });
        body(store, counter);
        // Ends the child here, or it would return into the test and go on as a second parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
} // namespace

TEST_F(PrefStoreTest, AKillDuringAnActionLeavesAllOfItOrNoneOfIt)
{
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("level", 1);
        store.SetString("gems", "30");
        store.SetInt("floor", 7);
    }
    const auto action = [](PrefStore& store, int& counter)
    {
        // Armed just before the action, so statement 1 is the one that begins it.
        counter = 0;
        store.BeginAction();
        store.SetInt("level", 2);
        store.SetString("gems", "0");
        store.DeleteKey("floor");
        store.SetInt("merged", 1);
        store.EndAction();
    };
    int killed = 0;
    // The kill moves one statement further on each round until a child gets through the action
    // alive. The 50 merely bounds the loop.
    for (int k = 1; k < 50; ++k)
    {
        fs::remove(file.string() + ".copy");
        // Every round starts from the same saved state, so the original is left untouched and the
        // child works on a copy. A journal, if there is one, is copied too, as it may hold values
        // that are not in the database file.
        fs::copy_file(file, file.string() + ".copy");
        if (fs::exists(file.string() + "-wal"))
        {
            fs::copy_file(file.string() + "-wal", file.string() + ".copy-wal",
                          fs::copy_options::overwrite_existing);
        }
        const fs::path run = file.string() + ".copy";
        const bool died = RunUntilKilledAt(k, action, run);
        PrefStore store;
        ASSERT_TRUE(store.Open(run));
        const bool before = store.GetInt("level", 0) == 1 && store.GetString("gems", "") == "30" &&
                            store.GetInt("floor", 0) == 7 && !store.HasKey("merged");
        const bool after = store.GetInt("level", 0) == 2 && store.GetString("gems", "") == "0" &&
                           !store.HasKey("floor") && store.GetInt("merged", 0) == 1;
        EXPECT_TRUE(before || after) << "killed at statement " << k;
        // Stricter than the line before: a killed child must leave the old values, even when it
        // dies on reaching the commit, and one that finishes must leave the new ones.
        EXPECT_EQ(after, !died) << "killed at statement " << k;
        store.Close();
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            fs::remove(run.string() + suffix);
        }
        if (!died)
        {
            break;
        }
        ++killed;
    }
    // begin, four writes, commit
    EXPECT_EQ(killed, 6);
}

TEST_F(PrefStoreTest, ValuesThatDidNotFitAreWrittenOnceACheckpointFreesTheLog)
{
    LogCapture log;
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    std::vector<std::string> told;
    store.SetProblemListener([&](const std::string& text) { told.push_back(text); });
    // The disk stays full until a checkpoint gives the log's space back.
    bool full = true;
    store.SetStatementHook(
        [&](std::string_view kind) -> int
        {
            if (kind == "checkpoint")
            {
                full = false;
                return 0;
            }
            // While full, beginning, writing and committing are all refused with SQLite's own code
            // for a full disk. A rollback is let through so the store can still undo a begun
            // transaction.
            return full && kind != "rollback" ? SQLITE_FULL : 0;
        });
    store.SetString("Gold", "1500");
    store.BeginAction();
    store.SetInt("World_1_Merge_Level", 3);
    store.SetString("Gem", "12");
    store.EndAction();
    EXPECT_EQ(store.WriteProblem(), "disk full");
    EXPECT_EQ(store.GetString("Gold", ""), "1500"); // still played from memory
    // Saving must reach its checkpoint although writes are failing; that clears the flag in the
    // hook, and the values kept in memory can then be written.
    store.Save();
    EXPECT_FALSE(full);
    // Removes the hook before closing, so the statements from here on run without it.
    store.SetStatementHook({});
    store.Close();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("Gold", ""), "1500");
    EXPECT_EQ(store.GetInt("World_1_Merge_Level", 0), 3);
    EXPECT_EQ(store.GetString("Gem", ""), "12");
    // The single set and the action both failed, but the listener is told once, not for each
    // failure.
    EXPECT_EQ(told, std::vector<std::string>{"progress cannot be saved: disk full"});
}

TEST_F(PrefStoreTest, ALockedSaveIsLoadedForReadingAndChangesReachItOnceItIsFree)
{
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetString("Gold", "900");
        store.SetInt("CurrentWorldID", 2);
        // Moves the values into the database file itself, so they are there to be read while the
        // other program holds it.
        store.Save();
    }
    // Another program holds the file exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In exclusive locking mode even readers are shut out, unlike the lock in the earlier test, so
    // the store cannot open the file in the usual way.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    LogCapture log;
    std::vector<std::string> told;
    PrefStore store;
    store.SetProblemListener([&](const std::string& text) { told.push_back(text); });
    // False here does not mean an empty store: the saved values are loaded, and the store counts
    // as detached from its file.
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(store.IsDetached());
    EXPECT_EQ(store.GetString("Gold", ""), "900");
    EXPECT_EQ(store.GetInt("CurrentWorldID", 0), 2);
    store.SetString("Gold", "950");
    EXPECT_EQ(told, std::vector<std::string>{"progress cannot be saved: locked"});
    EXPECT_EQ(log.Count("PrefStore: no save file is open; preferences are kept in memory only"), 0);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode a commit does not give the lock back; closing the connection does,
    // so this must come before the store's close.
    sqlite3_close(other);
    store.Close(); // tries the file once more and writes what waited
    EXPECT_TRUE(
        log.Contains(LogLevel::Info, "PrefStore: the save file " + file.string() + " can be written again"))
        << log.Dump();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetString("Gold", ""), "950");
    EXPECT_EQ(store.GetInt("CurrentWorldID", 0), 2);
}
