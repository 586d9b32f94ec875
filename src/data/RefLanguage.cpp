/*
 * Turns text keys into the words shown on screen, in the language held in the static curLang.
 * GetValue looks the key up in the cache, picks one of two columns by language and expands escaped
 * line breaks, falling back to the key itself. The language comes from the session's locale
 * variables, through DeviceLanguage and LanguageFromLocale, or from a direct SetCurLang call,
 * which also tells listeners. At static initialisation GetValue is registered with Util as the
 * source of label texts.
 */
#include "data/RefLanguage.h"

#include "core/Send.h"
#include "core/Util.h"
#include "engine/core/Log.h"

#include <cstdlib>

std::map<std::string, std::unique_ptr<RefLanguage>> RefLanguage::cacheMap;
SystemLanguage RefLanguage::curLang = SystemLanguage::English;

namespace
{
std::string ReplaceEscapedBreaks(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The bounds check keeps a backslash at the very end as it is. The four characters a,
        // backslash, n, b come out as three: a, line break, b.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            result.push_back('\n');
            ++i;
        }
        else
        {
            result.push_back(text[i]);
        }
    }
    return result;
}

// The interface's labels take their texts from this table (Util::SetText).
[[maybe_unused]] const bool keyTextInstalled = (Util::SetKeyText(&RefLanguage::GetValue), true);
} // namespace

// The language is stored before the message goes out, so a listener that calls GetValue gets texts
// in the new language.
void RefLanguage::SetCurLang(SystemLanguage value)
{
    Log::Info("Set Language :" + std::string(LanguageName(value)));
    curLang = value;
    Send::SendMsg(SendType::LangChange, Send::EmptyArgs);
}

std::string RefLanguage::GetValue(const std::string& _key)
{
    if (_key.empty())
    {
        return {};
    }
    std::string text;
    const auto found = cacheMap.find(_key);
    if (found != cacheMap.end())
    {
        // ChineseTraditional is not in this test, so it shows the Key column like the other
        // languages.
        const bool chinese =
            curLang == SystemLanguage::Chinese || curLang == SystemLanguage::ChineseSimplified;
        text = ReplaceEscapedBreaks(chinese ? found->second->CN : found->second->Key);
    }
    else
    {
        Log::Info("error RefLanguage key:" + _key);
    }
    // Covers both a missing row and a row whose cell is blank; only the missing row is logged.
    return text.empty() ? _key : text;
}

// The first variable that is set and not empty decides alone: if LC_ALL names an unlisted
// language, the result is Unknown and LANG is not consulted.
SystemLanguage RefLanguage::DeviceLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
        {
            return LanguageFromLocale(value);
        }
    }
    return SystemLanguage::English;
}

SystemLanguage RefLanguage::LanguageFromLocale(std::string_view locale)
{
    // "C.UTF-8" and the like name no language, so they count as English rather than Unknown.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.")
    {
        return SystemLanguage::English;
    }
    // Only the first two characters count, so "de_AT.UTF-8" gives "de". The match is
    // case-sensitive.
    const std::string_view code = locale.substr(0, 2);
    if (code == "zh")
    {
        // Region or script separates the two Chinese forms: "zh_TW.UTF-8" is traditional, while
        // "zh_CN.UTF-8" and a bare "zh" are simplified.
        const bool traditional =
            locale.find("TW") != std::string_view::npos || locale.find("HK") != std::string_view::npos ||
            locale.find("MO") != std::string_view::npos || locale.find("Hant") != std::string_view::npos;
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    struct Code
    {
        std::string_view iso;
        SystemLanguage language;
    };
    static constexpr Code codes[] = {
        {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},   {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},  {"it", SystemLanguage::Italian},
    };
    for (const Code& c : codes)
    {
        if (code == c.iso)
        {
            return c.language;
        }
    }
    return SystemLanguage::Unknown;
}

std::string_view RefLanguage::LanguageName(SystemLanguage language)
{
    switch (language)
    {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Unknown:
        return "Unknown";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "Unknown";
}

void RefLanguage::Clear()
{
    cacheMap.clear();
    curLang = SystemLanguage::English;
}

void RefLanguage::LoadByLine(const D2TableMgr::Row& _value, int _line)
{
    RefBase::LoadByLine(_value, _line);
    Key = GetString("Key");
    CN = GetString("CN");
    SetCurLang(DeviceLanguage());
}
