// TestNames: readable, stable names for parameterised cases, made from a case's own description.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// "16-bit stereo, averaged" -> "16BitStereoAveraged": the letters and digits of the text, each
// word capitalised (GoogleTest accepts only letters, digits and underscores in a name).
inline std::string CaseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
        {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name.empty() ? std::string("Unnamed") : name;
}
