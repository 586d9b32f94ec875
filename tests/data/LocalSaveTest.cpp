/*
 * Tests the game's saved values on a real store file: single values, lists and dictionaries kept
 * as JSON text. The fixture opens the default store on a new temporary file, and LocalSave then
 * works on that store. Where lasting storage matters, a test calls Reopen between writing and
 * reading. Unreadable lists are expected to read as empty with a logged error, while absent ones
 * read as empty in silence.
 */
#include "data/LocalSave.h"
#include "data/Serialization.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Points the game's store at a fresh file in a temporary folder for each test.
class LocalSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        folder = fs::temp_directory_path() /
                 ("riftguard-localsave-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // store that did not open.
        ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
    }
    void TearDown() override
    {
        // The store is closed before its folder is removed, so no open file is deleted under it.
        PrefStore::Default().Close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Reopen()
    {
        PrefStore::Default().Close();
        ASSERT_TRUE(PrefStore::Default().Open(folder / "prefs.db"));
    }

    fs::path folder;
};

bool HasErrorStarting(const LogCapture& log, const std::string& start)
{
    for (const LogEntry& e : log.Entries())
    {
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The callers give just the fixed part of the message and leave the reason after it open.
        if (e.level == LogLevel::Error && e.text.rfind(start, 0) == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST_F(LocalSaveTest, BoolIsTrueOnlyForTheStoredOne)
{
    // Nothing is stored yet, so both defaults must come back as given.
    EXPECT_TRUE(LocalSave::GetBool("k", true));
    EXPECT_FALSE(LocalSave::GetBool("k", false));
    LocalSave::SetBool("k", false);
    EXPECT_FALSE(LocalSave::GetBool("k", true));
    // A bool is kept as the int 0 or 1, so GetInt can read it; the default -1 would give away a
    // missing value.
    EXPECT_EQ(LocalSave::GetInt("k", -1), 0);
    LocalSave::SetBool("k", true);
    EXPECT_EQ(LocalSave::GetInt("k", -1), 1);
    Reopen();
    EXPECT_TRUE(LocalSave::GetBool("k", false));
    for (int stored : {2, -1, 0})
    {
        LocalSave::SetInt("k", stored);
        // Only 1 counts as true. The default is true here, so a false result shows that the stored
        // number was used.
        EXPECT_FALSE(LocalSave::GetBool("k", true)) << stored;
    }
    // A value of another kind is as good as absent.
    LocalSave::SetString("k", "1");
    EXPECT_TRUE(LocalSave::GetBool("k", true));
    EXPECT_FALSE(LocalSave::GetBool("k", false));
}

TEST_F(LocalSaveTest, ValuesOfEveryKindSurviveReopening)
{
    LocalSave::SetInt("World_1_4_0", 3);
    LocalSave::SetFloat("Timer", 12.75f);
    LocalSave::SetString("Gold", "1234.5");
    Reopen();
    EXPECT_TRUE(LocalSave::HasKey("World_1_4_0"));
    // This key differs from the stored one in its last digit only, so a looser match would show.
    EXPECT_FALSE(LocalSave::HasKey("World_1_4_1"));
    EXPECT_EQ(LocalSave::GetInt("World_1_4_0", 0), 3);
    // 12.75 has an exact float form, so a plain comparison is enough.
    EXPECT_EQ(LocalSave::GetFloat("Timer", 0), 12.75f);
    EXPECT_EQ(LocalSave::GetString("Gold", "0"), "1234.5");
    EXPECT_EQ(LocalSave::GetString("Gem", "0"), "0");
    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey("Gold"));
    // The second check after reopening shows that the deletion reached the file too.
    Reopen();
    EXPECT_FALSE(LocalSave::HasKey("Gold"));
}

TEST_F(LocalSaveTest, ObjectsAreTurnedToTextAsKeys)
{
    LocalSave::SetInt(42, 7);
    // The int key 42 and the text "42" name the same entry.
    EXPECT_EQ(LocalSave::GetInt("42", 0), 7);
    EXPECT_EQ(LocalSave::GetInt(42, 0), 7);
    LocalSave::SetInt(std::string("named"), 8);
    EXPECT_EQ(LocalSave::GetInt("named", 0), 8);
    EXPECT_EQ(LocalSave::GetInt(43, -1), -1);
}

TEST_F(LocalSaveTest, ListIsStoredAsTargetArray)
{
    LocalSave::SetList<int>("k", {1, 2, 3});
    // The list is wrapped in an object under "target" instead of being stored as a bare array; the
    // exact text is checked because saves already written depend on it.
    EXPECT_EQ(LocalSave::GetString("k", ""), R"({"target":[1,2,3]})");
    Reopen();
    EXPECT_EQ(LocalSave::GetList<int>("k"), (std::vector<int>{1, 2, 3}));

    LocalSave::SetList<std::string>("names", {"金币", "a\"b", ""});
    // Chinese text is stored as it is, the quote is escaped, and the empty string keeps its place
    // in the list.
    EXPECT_EQ(LocalSave::GetString("names", ""), R"({"target":["金币","a\"b",""]})");
    EXPECT_EQ(LocalSave::GetList<std::string>("names"), (std::vector<std::string>{"金币", "a\"b", ""}));

    const std::vector<double> money = {0.1 + 0.2, 1e33, -0.5};
    LocalSave::SetList("money", money);
    // The doubles must come back exactly, so the JSON text has to carry enough digits for 0.1 +
    // 0.2.
    EXPECT_EQ(LocalSave::GetList<double>("money"), money);

    LocalSave::SetList<int>("none", {});
    // An empty list is written out and not treated as a missing key.
    EXPECT_EQ(LocalSave::GetString("none", ""), R"({"target":[]})");
    EXPECT_TRUE(LocalSave::GetList<int>("none").empty());
}

TEST_F(LocalSaveTest, AbsentOrEmptyListTextIsAnEmptyList)
{
    LogCapture log;
    EXPECT_TRUE(LocalSave::GetList<int>("absent").empty());
    LocalSave::SetString("empty", "");
    EXPECT_TRUE(LocalSave::GetList<int>("empty").empty());
    LocalSave::SetString("noTarget", "{}");
    EXPECT_TRUE(LocalSave::GetList<int>("noTarget").empty());
    // All three reads happen under one capture, so an error from any of them would show here.
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(LocalSaveTest, MalformedListTextIsLoggedAndReadsEmpty)
{
    // These break at different depths: text that is no JSON, an array cut short, a top level that
    // is no object, and a target with the wrong element type or no array at all.
    const char* cases[] = {
        "not json", R"({"target":[1,2)", "[1,2,3]", R"({"target":["one"]})", R"({"target":5})", "7",
    };
    for (const char* text : cases)
    {
        LocalSave::SetString("k", text);
        LogCapture log;
        EXPECT_TRUE(LocalSave::GetList<int>("k").empty()) << text;
        EXPECT_TRUE(HasErrorStarting(log, "LocalSave: cannot read the list \"k\": ")) << text << "\n"
                                                                                      << log.Dump();
    }
}

TEST_F(LocalSaveTest, ListThatCannotBeTextIsLoggedAndNotStored)
{
    LocalSave::SetList<int>("k", {1});
    LogCapture log;
    // The byte 0xff never occurs in valid UTF-8, so the list has no JSON form. The good first
    // element must not be saved on its own either.
    LocalSave::SetList<std::string>("k", {"ok", "bad\xff"});
    EXPECT_TRUE(HasErrorStarting(log, "LocalSave: cannot save the list \"k\": ")) << log.Dump();
    // The list stored before the failed save has to be left untouched.
    EXPECT_EQ(LocalSave::GetList<int>("k"), (std::vector<int>{1}));
}

TEST_F(LocalSaveTest, DictionaryIsStoredAsKeysAndValues)
{
    const std::map<std::string, int> levels = {{"Machine", 3}, {"Land", 1}, {"Merge", 0}};
    LocalSave::SetString("d", *Serialization<std::string, int>(levels).ToJson());
    // std::map keeps its keys sorted, so Land comes first and the values follow in the same order:
    // 1, 3, 0.
    EXPECT_EQ(LocalSave::GetString("d", ""), R"({"keys":["Land","Machine","Merge"],"values":[1,3,0]})");
    Reopen();
    const auto read = Serialization<std::string, int>::FromJson(LocalSave::GetString("d", ""));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ToDictionary(), levels);
}

TEST_F(LocalSaveTest, DictionaryReadsAsManyEntriesAsTheShorterList)
{
    struct Case
    {
        const char* text;
        std::map<std::string, int> expected;
    };
    // Entries pair up by position until the shorter list ends, so three keys and two values give
    // two entries. For a repeated key the first value stays: "a" with 1 and then 2 reads as 1.
    const Case cases[] = {
        {R"({"keys":["a","b","c"],"values":[1,2]})", {{"a", 1}, {"b", 2}}},
        {R"({"keys":["a"],"values":[1,2,3]})", {{"a", 1}}},
        {R"({"keys":[],"values":[1]})", {}},
        {R"({"keys":["a","a"],"values":[1,2]})", {{"a", 1}}},
        {R"({})", {}},
    };
    for (const Case& c : cases)
    {
        const auto read = Serialization<std::string, int>::FromJson(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(read->ToDictionary(), c.expected) << c.text;
    }
    std::string error;
    // The number 1 is no string key, so the whole read fails. The extra parentheses keep the macro
    // from splitting its argument at the comma in the template list.
    EXPECT_FALSE((Serialization<std::string, int>::FromJson(R"({"keys":[1],"values":[1]})", &error)));
    EXPECT_FALSE(error.empty());
}

TEST_F(LocalSaveTest, SaveAllLeavesEverythingInTheFile)
{
    LocalSave::SetString("Gold", "99");
    LocalSave::SaveAll();
    // SQLite first writes changes to this side file; at size 0 everything has moved into the main
    // database. The store is still open here, so the value must also stay readable.
    EXPECT_EQ(fs::file_size(folder / "prefs.db-wal"), 0u);
    EXPECT_EQ(LocalSave::GetString("Gold", ""), "99");
}
