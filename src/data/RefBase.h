// RefBase: one row of a reference table, with the typed column getters every row type reads through.
#pragma once

#include "data/D2TableMgr.h"

#include <string>
#include <string_view>

class RefBase
{
public:
    static constexpr std::string_view TypeName = "RefBase";

    // The row being read: set by LoadByLine, cleared by the loader after each row.
    static D2TableMgr::Row lineValue;

    // The row's number as counted by the loader (3 for the first row).
    int line = 0;

    virtual ~RefBase() = default;

    virtual std::string GetFirstKeyName() const { return "refbase"; }
    // Row types call this first, then read their columns.
    virtual void LoadByLine(const D2TableMgr::Row& _value, int _line);
    // The row type's full name, used by the getters' error texts.
    virtual std::string_view GetTypeName() const { return TypeName; }

    // Absent column: logged, default. Empty text: default, silent. Unparsable number: 0, silent.
    int GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    // Unparsable text is logged and gives false.
    bool GetBool(const std::string& key) const;
    // Strict decimal: a number must be there. Empty or malformed text is logged and gives 0, so
    // one bad cell cannot stop the game from starting.
    double GetDouble(const std::string& key) const;

protected:
    // The cell of a column of lineValue, or nullptr (after logging) when the column is absent.
    const std::string* Cell(const std::string& key) const;
    void LogBadCell(const std::string& key, std::string_view text) const;
};
