/*
 * Parses tab-separated text into a Table and converts cell text into numbers. LoadTable passes the
 * resource's text to LoadTableByText, which numbers the lines, takes the column names from
 * fieldLine and builds rows of trimmed cells from contentLine on. Table keeps the rows in file
 * order beside an index by first cell. The header's templates then walk that table, ask
 * TableNameOf for the name they log and use ParseInt for int keys.
 */
#include "data/D2TableMgr.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    // Yields one piece more than there are tabs, so empty cells keep their place. The pieces are
    // views into line and live only as long as its text.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
        {
            pieces.push_back(line.substr(start));
            return pieces;
        }
        pieces.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// from_chars takes neither white space nor a '+', both of which the culture's parse accepts.
std::string_view NumberBody(std::string_view text)
{
    text = D2TableMgr::Trim(text);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        // from_chars would accept the minus and read +-5 as -5.
        if (!text.empty() && text.front() == '-')
        {
            return {};
        }
    }
    return text;
}

template <class T> std::optional<T> ParseNumber(std::string_view text)
{
    const std::string_view body = NumberBody(text);
    if (body.empty())
    {
        return std::nullopt;
    }
    T value{};
    const char* end = body.data() + body.size();
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<T>)
    {
        result = std::from_chars(body.data(), end, value, std::chars_format::general);
        // from_chars also reads inf and nan, which are refused here.
        if (result.ec == std::errc() && !std::isfinite(value))
        {
            return std::nullopt;
        }
    }
    else
    {
        result = std::from_chars(body.data(), end, value);
    }
    // The whole text must be used up: 12abc and, for int, 3.0 fail, as does a value out of range
    // for T.
    if (result.ec != std::errc() || result.ptr != end)
    {
        return std::nullopt;
    }
    return value;
}
} // namespace

bool D2TableMgr::Table::Add(const std::string& firstCell, Row row)
{
    if (index.find(firstCell) != index.end())
    {
        return false;
    }
    // The index holds positions, not pointers, because the vector may move its elements as it
    // grows.
    index.emplace(firstCell, rows.size());
    rows.emplace_back(firstCell, std::move(row));
    return true;
}

const D2TableMgr::Row* D2TableMgr::Table::Find(const std::string& firstCell) const
{
    const auto found = index.find(firstCell);
    return found == index.end() ? nullptr : &rows[found->second].second;
}

D2TableMgr::Table D2TableMgr::LoadTable(const TextAsset* tableText, int fieldLine, int contentLine)
{
    if (tableText == nullptr)
    {
        return {};
    }
    return LoadTableByText(tableText->name, tableText->text, fieldLine, contentLine);
}

D2TableMgr::Table D2TableMgr::LoadTableByText(const std::string& tableName, std::string_view tableText,
                                              int fieldLine, int contentLine)
{
    Table result;
    std::vector<std::string> fields;
    bool hasFields = false;
    int n = 0;
    std::size_t start = 0;
    while (start <= tableText.size())
    {
        std::size_t feed = tableText.find('\n', start);
        if (feed == std::string_view::npos)
        {
            feed = tableText.size();
        }
        const std::string_view lineText = tableText.substr(start, feed - start);
        start = feed + 1;
        // Zero-length lines are dropped before numbering, so blank lines never shift the rows.
        if (lineText.empty())
        {
            continue;
        }
        ++n;
        if (Trim(lineText).empty())
        {
            continue;
        }
        if (n == fieldLine)
        {
            const std::vector<std::string_view> pieces = SplitTabs(lineText);
            if (pieces.empty())
            {
                Log::Error(fmt::format("ParseTable fieldCnt <= 0, name:{0}", tableName));
                return result;
            }
            fields.clear();
            for (std::string_view piece : pieces)
            {
                fields.emplace_back(Trim(piece));
            }
            hasFields = true;
        }
        else if (n >= contentLine)
        {
            // Reached when the name line is blank or does not come before the content.
            if (!hasFields)
            {
                Log::Error(
                    fmt::format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}", fieldLine, tableName));
                return result;
            }
            const std::vector<std::string_view> pieces = SplitTabs(lineText);
            // A line without a tab counts as empty unless the table has a single column.
            if (pieces.size() <= 1 && fields.size() > pieces.size())
            {
                Log::Error(fmt::format("这是一个空行,表:{0} , 行:{1}", tableName, n));
                continue;
            }
            Row row;
            // Driven by the column names, so each row has every column: missing cells become empty
            // text and surplus cells are dropped.
            for (std::size_t i = 0; i < fields.size(); ++i)
            {
                // A repeated column name: the later cell wins.
                row[fields[i]] = i < pieces.size() ? std::string(Trim(pieces[i])) : std::string();
            }
            // Left untrimmed, unlike the cells in row, so "5" and "5 " are different keys here. Of
            // two equal keys the first row stays.
            const std::string firstCell(pieces.front());
            if (!result.Add(firstCell, std::move(row)))
            {
                Log::Error(
                    fmt::format("ParseTable row dropped, a row with the same first cell exists, name:{0}, "
                                "first cell:{1}, line:{2}",
                                tableName, firstCell, n));
            }
        }
    }
    if (result.Empty())
    {
        // An empty or truncated file would otherwise leave the game without its numbers silently.
        Log::Error(fmt::format("ParseTable: the table {0} holds no rows", tableName));
    }
    return result;
}

std::string D2TableMgr::TableNameOf(std::string_view typeName)
{
    // Drops the first three characters whatever they are; a name of three or fewer gives an empty
    // text.
    std::string name(typeName.size() > 3 ? typeName.substr(3) : std::string_view{});
    for (char& c : name)
    {
        // tolower is undefined for negative char values other than EOF, hence the inner cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string_view D2TableMgr::Trim(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back()))
    {
        text.remove_suffix(1);
    }
    return text;
}

// Failure is an empty optional, which KeyFromText turns into the key 0.
std::optional<int> D2TableMgr::ParseInt(std::string_view text)
{
    return ParseNumber<int>(text);
}
std::optional<float> D2TableMgr::ParseFloat(std::string_view text)
{
    return ParseNumber<float>(text);
}
std::optional<double> D2TableMgr::ParseDouble(std::string_view text)
{
    return ParseNumber<double>(text);
}
