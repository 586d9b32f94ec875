// RefUnits: one unit of the number abbreviation (thousands, millions, ...).
#pragma once

#include "data/RefBase.h"

#include <map>
#include <memory>
#include <string>

class RefUnits : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefUnits";
    static std::map<int, std::unique_ptr<RefUnits>> cacheMap;

    int UnitsID = 0;  // unit index - 1: 0 for thousands, 1 for millions, ...
    std::string Part; // the text appended to an abbreviated number

    // The cached row, or nullptr (logged) when the table has none for this key.
    static const RefUnits* GetRef(int key);
    // The text of a unit index (1 = thousands: the row keyed 0) while the table has more rows
    // than the index; empty otherwise, so the largest numbers show without a unit.
    static std::string UnitText(int Units);
    // Empties the cache (tests; the game loads once and never clears).
    static void Clear();

    std::string GetFirstKeyName() const override { return "UnitsID"; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override;
    std::string_view GetTypeName() const override { return TypeName; }
};
