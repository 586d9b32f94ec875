/*
 * Checks that numbers turned into text for the save come back unchanged, and that malformed text
 * gives the caller's fallback and a logged error. A shared helper writes a table of doubles
 * through LocalSave, reopens the store and compares the bits. It runs under the default locale,
 * under a C++ locale with a decimal comma and under a C library locale, since either kind could
 * change how numbers are written. Both are settings of the whole process, so TearDown puts them
 * back.
 */
#include "data/LocalSave.h"
#include "data/SaveNumber.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const double RoundTripCases[] = {
    0.1 + 0.2,
    1e33,
    123456789.123456789,
    1.0 / 3.0,
    0.0,
    -0.0,
    1234.5,
    -98765.4321,
    9007199254740993.0, // above 2^53
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
};

// A decimal comma and grouping, as a German or French system locale would have it.
struct CommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" is one byte with the value 3, not the digit: it asks for groups of three, so 1234.5
    // prints as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

// Every double of the table goes through the save and comes back bit for bit.
void ExpectRoundTripsThroughTheSave(const fs::path& folder)
{
    PrefStore& store = PrefStore::Default();
    ASSERT_TRUE(store.Open(folder / "prefs.db"));
    for (size_t i = 0; i < std::size(RoundTripCases); ++i)
    {
        LocalSave::SetString("d" + std::to_string(i), SaveNumber::FormatDouble(RoundTripCases[i]));
    }
    // Closing and opening again makes the values come from the file rather than from anything held
    // in memory.
    store.Close();
    ASSERT_TRUE(store.Open(folder / "prefs.db"));
    for (size_t i = 0; i < std::size(RoundTripCases); ++i)
    {
        const std::string text = LocalSave::GetString("d" + std::to_string(i), "");
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        // NaN is not in the table, so a failed parse that returns the fallback cannot pass for a
        // right answer.
        const double read = SaveNumber::ParseDouble(text, std::nan(""));
        // Bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(RoundTripCases[i]))
            << text << " from " << RoundTripCases[i];
    }
    store.Close();
}

class LocalSaveNumberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and a random number keep test runs at the same time out of each other's
        // folders.
        std::random_device seed;
        folder = fs::temp_directory_path() /
                 ("riftguard-numbers-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    }
    void TearDown() override
    {
        // The C++ locale and the C library's are set separately by the tests, so both are reset
        // here; otherwise a decimal comma would leak into later tests.
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
        PrefStore::Default().Close();
        // With an error code remove_all does not throw. Tests that never open the store leave no
        // folder, and that is no error either.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};
} // namespace

TEST_F(LocalSaveNumberTest, DoublesAreWrittenInTheirShortestExactForm)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The expected text has the fewest digits that still read back as the same double:
    // 123456789.123456789 shrinks to 123456789.12345679, while 0.1 + 0.2 needs all 17.
    const Case cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {1e33, "1e+33"},
        {123456789.123456789, "123456789.12345679"},
        {100, "100"},
        {0.5, "0.5"},
        {-0.0, "-0"},
        {1234567.25, "1234567.25"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SaveNumber::FormatDouble(c.value), c.text);
    }
}

TEST_F(LocalSaveNumberTest, DoublesRoundTripThroughTheSave)
{
    ExpectRoundTripsThroughTheSave(folder);
}

TEST_F(LocalSaveNumberTest, DoublesRoundTripUnderALocaleWithADecimalComma)
{
    // The locale takes ownership of the new CommaPunct and deletes it with its last user, so
    // nothing here frees it.
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A stream takes the global locale when it is constructed, so the probe must come after the
    // change.
    std::ostringstream probe;
    probe << 1234.5;
    ASSERT_EQ(probe.str(), "1.234,5"); // the locale really is in force
    ExpectRoundTripsThroughTheSave(folder);
}

TEST_F(LocalSaveNumberTest, DoublesRoundTripUnderAnotherSystemLocale)
{
    const char* named[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"};
    const char* found = nullptr;
    for (const char* name : named)
    {
        // setlocale returns null for a name that is not installed and leaves the locale as it was,
        // so the loop stops at the first one that works.
        if (std::setlocale(LC_ALL, name))
        {
            found = name;
            break;
        }
    }
    if (!found)
    {
        GTEST_SKIP() << "no system locale with a decimal comma is installed";
    }
    char printed[32];
    // snprintf follows the C locale, so "2,5" shows that the decimal comma is really in force
    // before the round trip.
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    ASSERT_STREQ(printed, "2,5") << found;
    ExpectRoundTripsThroughTheSave(folder);
}

TEST_F(LocalSaveNumberTest, TextThatIsNoDoubleYieldsTheFallbackWithAnError)
{
    // The whole text has to be a number in range: "1.5x" must not read as 1.5, "1,5" not as 1, and
    // 1e400 is beyond the largest double.
    const char* cases[] = {"", "abc", "1.5x", "1,5", "0x10", "1e400", "- 1", "+-1", "1.2.3"};
    for (const char* text : cases)
    {
        // A new capture for each text, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_EQ(SaveNumber::ParseDouble(text, 7.5), 7.5) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 std::string("SaveNumber: \"") + text + "\" is not a number; using 7.5"))
            << log.Dump();
    }
}

TEST_F(LocalSaveNumberTest, LenientDoubleTextIsAccepted)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {{" 2.5 ", 2.5},     {"+3", 3},   {"1E3", 1000},
                          {"-0.125", -0.125}, {".5", 0.5}, {"7.", 7}};
    for (const Case& c : cases)
    {
        LogCapture log;
        // The fallback -1 is none of the expected values, so a refused text cannot pass unnoticed.
        EXPECT_EQ(SaveNumber::ParseDouble(c.text, -1), c.value) << c.text;
        EXPECT_TRUE(log.Entries().empty()) << c.text << log.Dump();
    }
}

TEST_F(LocalSaveNumberTest, Int64RoundTripsAndRefusesMalformedText)
{
    for (int64_t value : {int64_t{0}, int64_t{1700000000}, std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max()})
    {
        EXPECT_EQ(SaveNumber::ParseInt64(SaveNumber::FormatInt64(value), 5), value);
    }
    EXPECT_EQ(SaveNumber::FormatInt64(-42), "-42");
    // Fractions, exponents and hex are refused even where the value is whole, as in "1e9". The
    // twenty nines are more than an int64_t can hold, 9223372036854775807 at most.
    for (const char* text : {"", "17.5", "1e9", "99999999999999999999", "12ab", "0x1F"})
    {
        LogCapture log;
        EXPECT_EQ(SaveNumber::ParseInt64(text, 5), 5) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 std::string("SaveNumber: \"") + text + "\" is not a whole number; using 5"))
            << log.Dump();
    }
}
