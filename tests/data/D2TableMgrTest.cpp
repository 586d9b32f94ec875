/*
 * Feeds small tab-separated texts to D2TableMgr and checks both the parsed table and the typed
 * rows built from it. Work goes in two steps: LoadTableByText splits the text into rows of named
 * cells, then LoadByTable turns each row into a RefProbe in a static map. The two steps have
 * different rules for duplicates and bad cells, and most tests aim at one of those rules. Log
 * messages are part of the expected result, so a LogCapture runs along with the tests.
 */
#include "data/D2TableMgr.h"
#include "data/BaseRefDataMgr.h"
#include "data/RefBase.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// A row type of the tests' own, read through every getter.
class RefProbe : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefProbe";
    static inline std::map<int, std::unique_ptr<RefProbe>> cacheMap;

    // The starting values differ from what the getters give for an empty cell (0, an empty text,
    // false), so a field that was never read stands out.
    int Id = -1;
    std::string Name = "unset";
    int Count = -1;
    float Ratio = -1.0f;
    bool Flag = true;
    double Cost = -1.0;

    std::string GetFirstKeyName() const override { return "Id"; }
    std::string_view GetTypeName() const override { return TypeName; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override
    {
        // Must come first: the getters below are given just a column name and read from the row
        // that the base class has made current.
        RefBase::LoadByLine(_value, _line);
        Id = GetInt("Id");
        Name = GetString("Name");
        Count = GetInt("Count");
        Ratio = GetFloat("Ratio");
        Flag = GetBool("Flag");
        Cost = GetDouble("Cost");
    }
};

// Its table name is "xyz", which does not exist among the assets.
class RefXyz : public RefBase
{
public:
    // The loader derives the table name from this by dropping "Ref" and using lower case.
    static constexpr std::string_view TypeName = "RefXyz";
    static inline std::map<int, std::unique_ptr<RefXyz>> cacheMap;
};

struct ProbeLoader : BaseRefDataMgr<ProbeLoader>
{
};

const char* const Header = "probe table\nId\tName\tCount\tRatio\tFlag\tCost\n";

class D2TableMgrTest : public ::testing::Test
{
protected:
    // The map is static and would otherwise carry rows from one test to the next.
    void SetUp() override { RefProbe::cacheMap.clear(); }
    void TearDown() override { RefProbe::cacheMap.clear(); }

    // Parses and loads; the log of both steps is kept in `log`.
    void Load(const std::string& text)
    {
        table = D2TableMgr::LoadTableByText("probe", text, 2, 3);
        D2TableMgr::LoadByTable(RefProbe::cacheMap, table);
    }
    // at() throws for a missing key, which fails the test instead of adding an empty entry.
    const RefProbe& Row(int key) { return *RefProbe::cacheMap.at(key); }

    LogCapture log;
    D2TableMgr::Table table;
};
} // namespace

TEST_F(D2TableMgrTest, ReadsTypedRowsInFileOrder)
{
    Load(std::string(Header) + "2\tbeta\t7\t1.25\tTrue\t1500.5\n1\talpha\t-3\t0.5\tfalse\t0\n");
    ASSERT_EQ(table.Count(), 2u);
    // The table keeps the order of the file, 2 before 1, while the map of loaded rows is sorted by
    // key.
    EXPECT_EQ(table.begin()->first, "2");
    EXPECT_EQ(std::next(table.begin())->first, "1");
    const RefProbe& beta = Row(2);
    EXPECT_EQ(beta.Name, "beta");
    EXPECT_EQ(beta.Count, 7);
    EXPECT_FLOAT_EQ(beta.Ratio, 1.25f);
    EXPECT_TRUE(beta.Flag);
    EXPECT_DOUBLE_EQ(beta.Cost, 1500.5);
    EXPECT_EQ(beta.line, 3);
    EXPECT_EQ(Row(1).line, 4);
    EXPECT_EQ(Row(1).Count, -3);
    EXPECT_FALSE(Row(1).Flag);
    EXPECT_TRUE(RefBase::lineValue.empty()) << "the row being read is cleared after each row";
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<probe> end !!! cnt:2")) << log.Dump();
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Dump();
}

TEST_F(D2TableMgrTest, CarriageReturnLineFeedsParseLikeLineFeeds)
{
    const std::string lf = std::string(Header) + "1\ta\t1\t0.5\tTrue\t10\n2\tb\t2\t1.5\tFalse\t20\n";
    std::string crlf;
    for (char c : lf)
    {
        // Each line feed becomes a carriage return and line feed, and the rest of the text stays
        // the same.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const D2TableMgr::Table plain = D2TableMgr::LoadTableByText("probe", lf, 2, 3);
    const D2TableMgr::Table windows = D2TableMgr::LoadTableByText("probe", crlf, 2, 3);
    ASSERT_EQ(windows.Count(), plain.Count());
    for (const auto& [firstCell, row] : plain)
    {
        const D2TableMgr::Row* other = windows.Find(firstCell);
        ASSERT_NE(other, nullptr) << firstCell;
        EXPECT_EQ(*other, row) << firstCell;
    }
    // Parsing good text logs nothing. The closing message with the count comes from the loading
    // step, which is not run here.
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(D2TableMgrTest, BlankLinesDoNotCountButWhiteSpaceLinesDo)
{
    // An empty line before the header: the header is still line 2.
    Load("probe table\n\nId\tName\n1\ta\n");
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: probe"));

    // A line holding a lone space is line 2 (skipped), so the header becomes line 3, a content line.
    log.Clear();
    const D2TableMgr::Table shifted =
        D2TableMgr::LoadTableByText("probe", "probe table\n \nId\tName\n1\ta\n", 2, 3);
    EXPECT_EQ(shifted.Count(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 2), name: probe"))
        << log.Dump();

    // The same rule numbers the rows in the error texts.
    log.Clear();
    D2TableMgr::LoadTableByText("probe", "t\nId\tName\n\n\n1\n \r\n2\n", 2, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:probe , 行:3")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:probe , 行:5")) << log.Dump();
}

TEST_F(D2TableMgrTest, HeaderAfterTheContentStartIsAStructuralError)
{
    const D2TableMgr::Table parsed = D2TableMgr::LoadTableByText("probe", "a\nb\n1\tx\nId\tName\n", 4, 3);
    EXPECT_EQ(parsed.Count(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParseTable fieldCnt null(fieldLine: 4), name: probe"))
        << log.Dump();
}

TEST_F(D2TableMgrTest, ShortRowsGiveEmptyTextsAndSilentDefaults)
{
    Load(std::string(Header) + "5\tshort\n");
    const RefProbe& row = Row(5);
    EXPECT_EQ(row.Name, "short");
    EXPECT_EQ(row.Count, 0);
    EXPECT_FLOAT_EQ(row.Ratio, 0.0f);
    EXPECT_FALSE(row.Flag);
    const D2TableMgr::Row* cells = table.Find("5");
    ASSERT_NE(cells, nullptr);
    // The missing cells are present in the row as empty texts, so at() finds the column.
    EXPECT_EQ(cells->at("Flag"), "");
    // Only the strict decimal column complains: it must hold a number.
    EXPECT_EQ(log.Count("表\"RefProbe\"：第3行第Cost列数据填写错误: "), 1) << log.Dump();
    EXPECT_EQ(row.Cost, 0.0);
}

TEST_F(D2TableMgrTest, ExtraCellsAreIgnoredAndCellsAreTrimmed)
{
    Load(std::string(Header) + "7\t  padded \t 4 \t2.5\r\tTRUE\t1e3\tspare\tmore\n");
    const RefProbe& row = Row(7);
    EXPECT_EQ(row.Name, "padded");
    EXPECT_EQ(row.Count, 4);
    EXPECT_FLOAT_EQ(row.Ratio, 2.5f);
    EXPECT_TRUE(row.Flag);
    EXPECT_DOUBLE_EQ(row.Cost, 1000.0);
    // The one entry is the closing message of the load: padding and spare cells are dropped
    // without a word.
    EXPECT_TRUE(log.Entries().size() == 1u) << log.Dump();
}

TEST_F(D2TableMgrTest, SingleCellRowsAreRejectedAndParsingGoesOn)
{
    Load(std::string(Header) + "lonely\n3\tok\t1\t1\tTrue\t1\n");
    // A row needs at least two cells, and one without a tab is reported as an empty line.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:probe , 行:3")) << log.Dump();
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(Row(3).Name, "ok");
}

TEST_F(D2TableMgrTest, DuplicateFirstCellKeepsTheEarlierRow)
{
    // Duplicates are found while parsing, by the text of the first cell. The second row never
    // enters the table, so loading cannot let it win.
    Load(std::string(Header) +
         "4\tfirst\t1\t1\tTrue\t1\n4\tsecond\t1\t1\tTrue\t1\n6\tafter\t1\t1\tTrue\t1\n");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "ParseTable row dropped, a row with the same first cell exists, "
                             "name:probe, first cell:4, line:4"))
        << log.Dump();
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(Row(4).Name, "first");
    EXPECT_EQ(Row(6).Name, "after");
}

TEST_F(D2TableMgrTest, SameKeyFromDifferentFirstCellsLaterRowWins)
{
    // The key column is not the first one here.
    Load("t\nName\tId\tCost\na\t9\t1\nb\t9\t2\nc\tnot a number\t3\nd\t\t4\n");
    EXPECT_EQ(table.Count(), 4u);
    ASSERT_EQ(RefProbe::cacheMap.size(), 2u);
    EXPECT_EQ(Row(9).Name, "b");
    EXPECT_EQ(Row(0).Name, "d") << "an unparsable or empty key is key 0";
    // The count is of loaded keys, 2, not of the 4 parsed rows.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LoadTable:<probe> end !!! cnt:2"));
}

TEST_F(D2TableMgrTest, RepeatedColumnNameTakesTheLaterCell)
{
    // Both cells are stored under the same column name, so the right one overwrites the left one.
    Load("t\nId\tName\tName\tCost\n1\tleft\tright\t0\n");
    EXPECT_EQ(Row(1).Name, "right");
}

TEST_F(D2TableMgrTest, GettersReportAbsentColumnsAndBadBooleans)
{
    // This table has no Name column, "yes" is not a boolean, and neither number can be parsed: x12
    // starts with a letter and 1,5 uses a comma.
    Load("t\nId\tFlag\tCount\tRatio\n1\tyes\tx12\t1,5\n");
    const RefProbe& row = Row(1);
    EXPECT_FALSE(row.Flag);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第3行第Flag列数据填写错误: yes"))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第3行第Name列数据填写错误: ")) << log.Dump();
    EXPECT_EQ(row.Name, "");
    // Unparsable whole and decimal numbers are 0 without a word.
    EXPECT_EQ(row.Count, 0);
    EXPECT_FLOAT_EQ(row.Ratio, 0.0f);
    EXPECT_EQ(log.Count("Count"), 0);
    EXPECT_EQ(log.Count("Ratio"), 0);
}

TEST_F(D2TableMgrTest, BadStrictDecimalIsLoggedAndReadsAsZero)
{
    Load(std::string(Header) +
         "1\ta\t1\t1\tTrue\tabc\n2\tb\t1\t1\tTrue\t\n3\tc\t1\t1\tTrue\t12.5x\n4\td\t1\t1\tTrue\t+7.5\n");
    // All four rows are kept, as a bad cell costs its own value and not the row.
    ASSERT_EQ(RefProbe::cacheMap.size(), 4u) << "start-up goes on past a bad cell";
    EXPECT_EQ(Row(1).Cost, 0.0);
    EXPECT_EQ(Row(2).Cost, 0.0);
    // 12.5x is refused as a whole and not read as 12.5 up to the letter.
    EXPECT_EQ(Row(3).Cost, 0.0);
    EXPECT_DOUBLE_EQ(Row(4).Cost, 7.5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第3行第Cost列数据填写错误: abc"))
        << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第4行第Cost列数据填写错误: ")) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "表\"RefProbe\"：第5行第Cost列数据填写错误: 12.5x"))
        << log.Dump();
}

TEST(D2TableMgrParse, NumbersFollowTheInvariantCulture)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // An empty value means the text is refused. That includes the words inf and nan, hexadecimal,
    // and 1e999, which is beyond the range of a double. Spaces around a number and one leading
    // sign are accepted.
    const Case cases[] = {
        {"1.5", 1.5}, {" -2.25 ", -2.25}, {"+3", 3.0},   {"1e3", 1000.0}, {".5", 0.5},
        {"1,5", {}},  {"", {}},           {"+-1", {}},   {"inf", {}},     {"nan", {}},
        {"0x10", {}}, {"1e999", {}},      {"1.5.2", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(D2TableMgr::ParseDouble(c.text), c.value) << c.text;
    }
    EXPECT_EQ(D2TableMgr::ParseInt(" 42\r"), 42);
    EXPECT_EQ(D2TableMgr::ParseInt("+7"), 7);
    EXPECT_EQ(D2TableMgr::ParseInt("-7"), -7);
    // A decimal point is refused even when the value is whole.
    EXPECT_EQ(D2TableMgr::ParseInt("7.0"), std::nullopt);
    // Larger than the int maximum of 2147483647, so it is refused and does not wrap around.
    EXPECT_EQ(D2TableMgr::ParseInt("99999999999"), std::nullopt);
}

TEST(D2TableMgrLoad, MissingTableLogsAndLeavesTheCacheEmpty)
{
    RefXyz::cacheMap.clear();
    LogCapture log;
    // Compared with the value after the load, to show that a failed load does not stay counted as
    // pending.
    const int pendingBefore = ProbeLoader::pendings;
    ProbeLoader::LoadGeneric<int, RefXyz>(RefXyz::cacheMap);
    EXPECT_TRUE(RefXyz::cacheMap.empty());
    EXPECT_EQ(ProbeLoader::pendings, pendingBefore);
    // Asserted because the entries are read by index below. A failed load still writes its start
    // and end messages around the error.
    ASSERT_EQ(log.Entries().size(), 3u) << log.Dump();
    EXPECT_EQ(log.Entries()[0].text, "LoadTable:<xyz> start ...");
    EXPECT_EQ(log.Entries()[1].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[1].text, "Failed Load_RefData from refdata/xyz");
    EXPECT_EQ(log.Entries()[2].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[2].text, "LoadTable:<xyz> end !!! cnt:0");
}
