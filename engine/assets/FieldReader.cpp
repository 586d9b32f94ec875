/*
 * Reads typed values out of a JSON object by key, reporting mismatches with the path where they
 * occur. The Get overloads share one contract: true means out was written, false means it was left
 * untouched, so callers can preset defaults. An absent key is silent, while a value of the wrong
 * shape is logged through ReportError. Child steps into a nested object and extends the path, so
 * errors deeper down still name their full place.
 */
#include "engine/assets/FieldReader.h"

#include "engine/core/HexDigit.h"
#include "engine/core/Log.h"

#include <charconv>

namespace
{
// Fills a local first, so a bad element halfway leaves out unchanged. The length must match
// exactly: [1, 2] is refused for N = 3, and so is [1, 2, 3, 4].
template <int N, class V> bool ReadVector(const nlohmann::json& value, V& out)
{
    if (!value.is_array() || value.size() != N)
    {
        return false;
    }
    V result{};
    for (int i = 0; i < N; ++i)
    {
        if (!value[i].is_number())
        {
            return false;
        }
        result[i] = value[i].get<float>();
    }
    out = result;
    return true;
}
} // namespace

// Accepts "#RRGGBB" and "#RRGGBBAA", with out written only on success. "#FF8000" has 7 characters,
// so count is (7 - 1) / 2 = 3 and the bytes become 255, 128 and 0; the fourth keeps its preset
// 255, which makes the colour opaque. With 9 characters count is 4 and the last pair replaces that
// alpha.
bool ParseHexColor(const std::string& text, Color& out)
{
    if (text.size() != 7 && text.size() != 9)
    {
        return false;
    }
    if (text[0] != '#')
    {
        return false;
    }
    int bytes[4] = {0, 0, 0, 255};
    const int count = static_cast<int>(text.size() - 1) / 2;
    for (int i = 0; i < count; ++i)
    {
        const std::optional<int> hi = HexDigit(text[1 + i * 2]);
        const std::optional<int> lo = HexDigit(text[2 + i * 2]);
        if (!hi || !lo)
        {
            return false;
        }
        bytes[i] = *hi * 16 + *lo;
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

FieldReader FieldReader::Child(const char* key) const
{
    // Static, so it outlives the readers built on it. A missing key gives a reader over this empty
    // object instead of a failure, and the location still names the key.
    static const nlohmann::json empty = nlohmann::json::object();
    if (Has(key))
    {
        return FieldReader(json[key], location + "/" + key);
    }
    return FieldReader(empty, location + "/" + key);
}

void FieldReader::ReportError(const std::string& key, const std::string& problem) const
{
    Log::Error(location + "/" + key + ": " + problem);
}

bool FieldReader::Get(const char* key, bool& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!json[key].is_boolean())
    {
        ReportError(key, "expected a boolean");
        return false;
    }
    out = json[key].get<bool>();
    return true;
}

bool FieldReader::Get(const char* key, int& out) const
{
    if (!Has(key))
    {
        return false;
    }
    // Numbers written with a fraction or exponent are refused, even 3.0, because the JSON library
    // stores them as floating point.
    if (!json[key].is_number_integer())
    {
        ReportError(key, "expected a whole number");
        return false;
    }
    out = json[key].get<int>();
    return true;
}

bool FieldReader::Get(const char* key, float& out) const
{
    // A double makes this call the double overload, so the type check and its error message live
    // in one place.
    double value = out;
    if (!Get(key, value))
    {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool FieldReader::Get(const char* key, double& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!json[key].is_number())
    {
        ReportError(key, "expected a number");
        return false;
    }
    out = json[key].get<double>();
    return true;
}

bool FieldReader::Get(const char* key, std::string& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!json[key].is_string())
    {
        ReportError(key, "expected a string");
        return false;
    }
    out = json[key].get<std::string>();
    return true;
}

bool FieldReader::Get(const char* key, glm::vec2& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!ReadVector<2>(json[key], out))
    {
        ReportError(key, "expected [x, y]");
        return false;
    }
    return true;
}

bool FieldReader::Get(const char* key, glm::vec3& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!ReadVector<3>(json[key], out))
    {
        ReportError(key, "expected [x, y, z]");
        return false;
    }
    return true;
}

bool FieldReader::Get(const char* key, glm::vec4& out) const
{
    if (!Has(key))
    {
        return false;
    }
    if (!ReadVector<4>(json[key], out))
    {
        ReportError(key, "expected [x, y, z, w]");
        return false;
    }
    return true;
}

bool FieldReader::Get(const char* key, Color& out) const
{
    if (!Has(key))
    {
        return false;
    }
    const nlohmann::json& value = json[key];
    if (value.is_string())
    {
        // A malformed string falls through to the shared error at the end, as does an array of the
        // wrong length.
        if (ParseHexColor(value.get<std::string>(), out))
        {
            return true;
        }
    }
    else if (value.is_array() && (value.size() == 3 || value.size() == 4))
    {
        // Alpha is preset to 1, so [1, 0.5, 0] gives an opaque colour. Filling a local keeps out
        // unchanged if a later element isn't a number.
        glm::vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i)
        {
            ok = ok && value[i].is_number();
            if (ok)
            {
                c[static_cast<int>(i)] = value[i].get<float>();
            }
        }
        if (ok)
        {
            out = Color(c.r, c.g, c.b, c.a);
            return true;
        }
    }
    ReportError(key, "expected a colour \"#RRGGBB\" or [r, g, b, a]");
    return false;
}

bool FieldReader::Get(const char* key, std::vector<float>& out) const
{
    if (!Has(key))
    {
        return false;
    }
    const nlohmann::json& value = json[key];
    std::vector<float> result;
    // A value that isn't an array skips the loop and goes straight to the error, and the first bad
    // element ends the loop. An empty array is valid and empties out.
    bool ok = value.is_array();
    for (size_t i = 0; ok && i < value.size(); ++i)
    {
        ok = value[i].is_number();
        if (ok)
        {
            result.push_back(value[i].get<float>());
        }
    }
    if (!ok)
    {
        ReportError(key, "expected an array of numbers");
        return false;
    }
    out = std::move(result);
    return true;
}

bool FieldReader::Get(const char* key, std::vector<std::string>& out) const
{
    if (!Has(key))
    {
        return false;
    }
    const nlohmann::json& value = json[key];
    // Collected apart from out, so one element that isn't a string rejects the whole list and
    // leaves the caller's strings as they were.
    std::vector<std::string> result;
    bool ok = value.is_array();
    for (size_t i = 0; ok && i < value.size(); ++i)
    {
        ok = value[i].is_string();
        if (ok)
        {
            result.push_back(value[i].get<std::string>());
        }
    }
    if (!ok)
    {
        ReportError(key, "expected an array of strings");
        return false;
    }
    out = std::move(result);
    return true;
}

bool FieldReader::Get(const char* key, std::vector<glm::vec3>& out) const
{
    if (!Has(key))
    {
        return false;
    }
    const nlohmann::json& value = json[key];
    std::vector<glm::vec3> result;
    bool ok = value.is_array();
    for (size_t i = 0; ok && i < value.size(); ++i)
    {
        glm::vec3 v{};
        ok = ReadVector<3>(value[i], v);
        // A failed element is pushed too, but ok is then false, so the loop stops and result is
        // thrown away.
        result.push_back(v);
    }
    if (!ok)
    {
        ReportError(key, "expected an array of [x, y, z]");
        return false;
    }
    out = std::move(result);
    return true;
}

// Gives the position of the matching name, so the order of names must follow the values the caller
// maps them to. With names "Left" and "Right", the text "Right" sets out to 1. Matching is exact
// and case-sensitive, and a number is refused even if it would be a valid position.
bool FieldReader::GetEnum(const char* key, int& out, std::initializer_list<const char*> names) const
{
    if (!Has(key))
    {
        return false;
    }
    const nlohmann::json& value = json[key];
    if (value.is_string())
    {
        int index = 0;
        for (const char* name : names)
        {
            if (value.get<std::string>() == name)
            {
                out = index;
                return true;
            }
            ++index;
        }
    }
    // Joins the accepted names for the error, as in "expected one of Left, Right"; the separator
    // is skipped before the first.
    std::string expected;
    for (const char* name : names)
    {
        expected += expected.empty() ? "" : ", ";
        expected += name;
    }
    ReportError(key, "expected one of " + expected);
    return false;
}
