// D2TableMgr: parses the tab-separated reference tables and turns their rows into cached row objects.
#pragma once

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class D2TableMgr
{
public:
    // One row of a table: column name -> cell text.
    using Row = std::unordered_map<std::string, std::string>;

    // A parsed table: rows keyed by their first cell exactly as written, in file order.
    class Table
    {
    public:
        // False (and nothing added) when a row with this first cell already exists.
        bool Add(const std::string& firstCell, Row row);
        const Row* Find(const std::string& firstCell) const;
        std::size_t Count() const { return rows.size(); }
        bool Empty() const { return rows.empty(); }
        auto begin() const { return rows.begin(); }
        auto end() const { return rows.end(); }

    private:
        std::vector<std::pair<std::string, Row>> rows;
        std::unordered_map<std::string, std::size_t> index;
    };

    // An empty table when the resource is missing.
    static Table LoadTable(const TextAsset* tableText, int fieldLine, int contentLine);
    static Table LoadTableByText(const std::string& tableName, std::string_view tableText, int fieldLine,
                                 int contentLine);

    template <class TKey, class TValue>
    static bool LoadByTable(std::map<TKey, std::unique_ptr<TValue>>& cache, const Table& table)
    {
        int line = 3;
        for (const auto& entry : table)
        {
            LoadGenericLineBySelf(cache, entry.second, line);
            ++line;
        }
        Log::Info(
            fmt::format("LoadTable:<{0}> end !!! cnt:{1}", TableNameOf(TValue::TypeName), cache.size()));
        return true;
    }

    template <class TKey, class TValue>
    static void LoadGenericLineBySelf(std::map<TKey, std::unique_ptr<TValue>>& cache, const Row& row,
                                      int line)
    {
        auto value = std::make_unique<TValue>();
        const auto keyCell = row.find(value->GetFirstKeyName());
        const std::string_view keyText =
            keyCell == row.end() ? std::string_view{} : std::string_view(keyCell->second);
        TKey key = KeyFromText<TKey>(keyText);
        value->LoadByLine(row, line);
        TValue::lineValue.clear();
        cache.insert_or_assign(std::move(key), std::move(value));
    }

    // The table a row type is read from: its name without "Ref", in lower case
    // ("RefWorldLevel" -> "worldlevel").
    static std::string TableNameOf(std::string_view typeName);

    // Number parses of the "en-US" culture, independent of the process locale: surrounding white
    // space and a leading sign are allowed, anything else that is not part of the number fails.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    static std::string_view Trim(std::string_view text);

private:
    template <class TKey> static TKey KeyFromText(std::string_view text)
    {
        if constexpr (std::is_same_v<TKey, int>)
        {
            return ParseInt(text).value_or(0);
        }
        else
        {
            static_assert(std::is_same_v<TKey, std::string>, "tables are keyed by int or by text");
            return std::string(text);
        }
    }
};
