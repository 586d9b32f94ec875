// Where the save, the analytics, the log and crash reports go, for each way a player can name them.
#include "engine/platform/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{
// Sets the environment of one case and puts the old one back afterwards.
class EnvironmentScope
{
public:
    // Saves and clears the five variables before setting the ones of the case, so a value from the
    // developer's own shell cannot decide a result. Both overrides in DataPaths are emptied as
    // well, which is why a test must build the scope before it sets its own.
    explicit EnvironmentScope(const std::map<std::string, std::string>& values)
    {
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "RIFTGUARD_DATA", "RIFTGUARD_SAVE"})
        {
            const char* old = std::getenv(name);
            // getenv returns null for a variable that is not set, which is not the same as one set
            // to an empty string, so the two are stored differently.
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            unsetenv(name);
        }
        for (const auto& [name, value] : values)
        {
            setenv(name.c_str(), value.c_str(), 1);
        }
        // Read before the next line empties it, since the destructor hands this value back.
        previousDataDir = DataPaths::DataDir();
        DataPaths::SetDataDir({});
        DataPaths::SetSaveFile({});
    }
    ~EnvironmentScope()
    {
        for (const auto& [name, value] : saved)
        {
            // A variable that did not exist before is removed again, not left behind as an empty
            // one.
            if (value)
            {
                setenv(name.c_str(), value->c_str(), 1);
            }
            else
            {
                unsetenv(name.c_str());
            }
        }
        DataPaths::SetDataDir(previousDataDir);
        DataPaths::SetSaveFile({});
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
    std::filesystem::path previousDataDir;
};

// One row of the table: what the player gives, then the three paths expected from it. A variable
// not listed in the environment is unset during the case.
struct PathCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    std::map<std::string, std::string> environment;
    const char* dataOption; // --data, empty when not given
    const char* saveOption; // --save, empty when not given
    const char* save;
    const char* analytics;
    const char* log;
};

class DataPathsTest : public ::testing::TestWithParam<PathCase>
{
};
} // namespace

TEST_P(DataPathsTest, EachFileGoesWhereThePlayerNamedIt)
{
    const PathCase& c = GetParam();
    // Must be a named variable that lives to the end of the test: a temporary would put the old
    // environment back before the first check.
    EnvironmentScope scope(c.environment);
    // Set after the scope, whose constructor empties both overrides. A row with an empty option
    // therefore leaves things as the scope made them.
    DataPaths::SetDataDir(c.dataOption);
    DataPaths::SetSaveFile(c.saveOption);
    EXPECT_EQ(DataPaths::SaveFile(), std::filesystem::path(c.save));
    EXPECT_EQ(DataPaths::AnalyticsFile(), std::filesystem::path(c.analytics));
    EXPECT_EQ(DataPaths::LogFile(), std::filesystem::path(c.log));
}

// The rows show which setting wins. With XDG_DATA_HOME /d and XDG_STATE_HOME /s the save goes to
// /d/riftguard and the log to /s/riftguard. A data folder takes all three files directly, with no
// riftguard folder inside it. A save named alone draws the other two into its own folder, but with
// a data folder given too, only the save leaves it. Paths are compared part by part without
// touching the disk, so "./analytics.jsonl" would not equal "analytics.jsonl".
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPathsTest,
    ::testing::Values(PathCase{"HomeOnly",
                               {{"HOME", "/home/p"}},
                               "",
                               "",
                               "/home/p/.local/share/riftguard/prefs.db",
                               "/home/p/.local/share/riftguard/analytics.jsonl",
                               "/home/p/.local/state/riftguard/riftguard.log"},
                      PathCase{"XdgFolders",
                               {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
                               "",
                               "",
                               "/d/riftguard/prefs.db",
                               "/d/riftguard/analytics.jsonl",
                               "/s/riftguard/riftguard.log"},
                      PathCase{"DataOptionTakesEverything",
                               {{"HOME", "/home/p"}, {"XDG_STATE_HOME", "/s"}},
                               "/tmp/run",
                               "",
                               "/tmp/run/prefs.db",
                               "/tmp/run/analytics.jsonl",
                               "/tmp/run/riftguard.log"},
                      PathCase{"DataVariableTakesEverything",
                               {{"HOME", "/home/p"}, {"RIFTGUARD_DATA", "/v"}},
                               "",
                               "",
                               "/v/prefs.db",
                               "/v/analytics.jsonl",
                               "/v/riftguard.log"},
                      PathCase{"SaveAloneKeepsItsCompanyBesideIt",
                               {{"HOME", "/home/p"}, {"XDG_STATE_HOME", "/s"}},
                               "",
                               "/games/slot2/save.db",
                               "/games/slot2/save.db",
                               "/games/slot2/analytics.jsonl",
                               "/games/slot2/riftguard.log"},
                      PathCase{"SaveVariableAlone",
                               {{"HOME", "/home/p"}, {"RIFTGUARD_SAVE", "/e/x.db"}},
                               "",
                               "",
                               "/e/x.db",
                               "/e/analytics.jsonl",
                               "/e/riftguard.log"},
                      PathCase{"SaveInTheWorkingFolder",
                               {{"HOME", "/home/p"}},
                               "",
                               "x.db",
                               "x.db",
                               "./analytics.jsonl",
                               "./riftguard.log"},
                      PathCase{"SaveAndDataTogether",
                               {{"HOME", "/home/p"}},
                               "/tmp/run",
                               "/games/a.db",
                               "/games/a.db",
                               "/tmp/run/analytics.jsonl",
                               "/tmp/run/riftguard.log"}),
    [](const ::testing::TestParamInfo<PathCase>& caseInfo) { return std::string(caseInfo.param.name); });
