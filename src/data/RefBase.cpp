/*
 * Keeps the current table row in a static shared by all row objects and turns its cells into typed
 * values. LoadByLine must run before the getters, which find a column by name through Cell and
 * parse its text. Because the row is shared, a getter reads whichever row was loaded last, so row
 * types have to copy their columns into fields while loading.
 */
#include "data/RefBase.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

D2TableMgr::Row RefBase::lineValue;

namespace
{
// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep std::tolower defined for bytes above 0x7F, which can be negative as plain char.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}
} // namespace

void RefBase::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    lineValue = _value;
    // The number stays with this object while lineValue moves on, so the two match only while this
    // row is being loaded.
    line = _line;
}

const std::string* RefBase::Cell(const std::string& key) const
{
    const auto found = lineValue.find(key);
    if (found == lineValue.end())
    {
        LogBadCell(key, {});
        return nullptr;
    }
    return &found->second;
}

void RefBase::LogBadCell(const std::string& key, std::string_view text) const
{
    Log::Error(fmt::format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}", GetTypeName(), line, key, text));
}

int RefBase::GetInt(const std::string& key) const
{
    const std::string* cell = Cell(key);
    return cell ? D2TableMgr::ParseInt(*cell).value_or(0) : 0;
}

float RefBase::GetFloat(const std::string& key) const
{
    const std::string* cell = Cell(key);
    return cell ? D2TableMgr::ParseFloat(*cell).value_or(0.0f) : 0.0f;
}

std::string RefBase::GetString(const std::string& key) const
{
    const std::string* cell = Cell(key);
    return cell ? *cell : std::string();
}

bool RefBase::GetBool(const std::string& key) const
{
    const std::string* cell = Cell(key);
    // Only a truly empty cell is silently false; one holding just spaces goes on and is logged.
    if (cell == nullptr || cell->empty())
    {
        return false;
    }
    const std::string_view text = D2TableMgr::Trim(*cell);
    if (EqualsIgnoreCase(text, "true"))
    {
        return true;
    }
    if (!EqualsIgnoreCase(text, "false"))
    {
        LogBadCell(key, *cell);
    }
    return false;
}

double RefBase::GetDouble(const std::string& key) const
{
    const std::string* cell = Cell(key);
    if (cell == nullptr)
    {
        return 0.0;
    }
    const std::optional<double> value = D2TableMgr::ParseDouble(*cell);
    if (!value)
    {
        LogBadCell(key, *cell);
        return 0.0;
    }
    return *value;
}
