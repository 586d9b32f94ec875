// RefLanguage: one localised text of the language table, and the lookup every label goes through.
#pragma once

#include "data/RefBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// The device's interface language.
enum class SystemLanguage : int32_t
{
    English = 0,
    Chinese = 1,
    ChineseSimplified = 2,
    ChineseTraditional = 3,
    Japanese = 4,
    Korean = 5,
    French = 6,
    German = 7,
    Spanish = 8,
    Portuguese = 9,
    Russian = 10,
    Italian = 11,
    Unknown = 12,
};

class RefLanguage : public RefBase
{
public:
    static constexpr std::string_view TypeName = "RefLanguage";
    static std::map<std::string, std::unique_ptr<RefLanguage>> cacheMap;

    std::string Key; // the key, also the text shown in every language but Chinese
    std::string CN;  // the Chinese text

    static SystemLanguage CurLang() { return curLang; }
    // Logs "Set Language :<name>", stores the language and sends LangChange (no arguments).
    static void SetCurLang(SystemLanguage value);

    // The text of a key in the current language, "\n" sequences turned into line breaks; the key
    // itself when the table has no text for it.
    static std::string GetValue(const std::string& _key);

    // The language of the desktop session (LC_ALL, LC_MESSAGES, LANG), English when unset.
    static SystemLanguage DeviceLanguage();
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    static std::string_view LanguageName(SystemLanguage language);

    // Empties the cache and puts the language back to English without a message (tests).
    static void Clear();

    std::string GetFirstKeyName() const override { return "Key"; }
    void LoadByLine(const D2TableMgr::Row& _value, int _line) override;
    std::string_view GetTypeName() const override { return TypeName; }

private:
    static SystemLanguage curLang;
};
