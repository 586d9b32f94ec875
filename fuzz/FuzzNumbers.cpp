// Fuzz harness: the number decoders of the save and the tables, with the save's round trip.
#include "FuzzSupport.h"

#include "data/D2TableMgr.h"
#include "data/SaveNumber.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string_view text = FuzzText(data, size);
    const double parsed = SaveNumber::ParseDouble(text, 0.0);
    const int64_t whole = SaveNumber::ParseInt64(text, 0);
    D2TableMgr::ParseInt(text);
    D2TableMgr::ParseFloat(text);
    D2TableMgr::ParseDouble(text);
    // What the save writes it must read back exactly.
    if (!std::isnan(parsed) && SaveNumber::ParseDouble(SaveNumber::FormatDouble(parsed), -1.0) != parsed)
    {
        std::abort();
    }
    if (SaveNumber::ParseInt64(SaveNumber::FormatInt64(whole), -1) != whole)
    {
        std::abort();
    }
    // Raw bytes as a double too, so that every bit pattern is written and read back.
    if (size >= sizeof(double))
    {
        double bits = 0.0;
        std::memcpy(&bits, data, sizeof(double));
        if (!std::isnan(bits) && SaveNumber::ParseDouble(SaveNumber::FormatDouble(bits), -1.0) != bits)
        {
            std::abort();
        }
    }
    return 0;
}
