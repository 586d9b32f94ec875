// LocalSave: the game's only access to the preference store, with the save's forms of bools and lists.
#pragma once

#include "data/Serialization.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Anything usable as a key besides text: it is turned into text first (SetInt(5, 1) uses the key "5").
template <typename T>
concept SaveKeyObject = !std::is_convertible_v<const T&, std::string_view> &&
                        (fmt::is_formattable<T>::value || requires(const T& obj) { std::to_string(obj); });

// Every model setter writes through here the moment its value changes; nothing is cached on this
// side, so a get always sees the last set. Conventions: a bool is the int 1 or 0 and reads true only
// for 1; doubles and 64-bit integers are texts written by SaveNumber; a list is the text
// {"target":[...]} (Serialization<T>), a dictionary {"keys":[...],"values":[...]}.
class LocalSave
{
public:
    // Keeps the writes of one player action (a purchase, a merge, a level-up, a world change, an
    // offline return) together while it lives: a crash leaves the save before or after the action.
    class Action
    {
    public:
        Action();
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
    };

    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    template <SaveKeyObject T> static int GetInt(const T& obj, int defaultValue)
    {
        return GetInt(std::string_view(KeyText(obj)), defaultValue);
    }
    template <SaveKeyObject T> static void SetInt(const T& obj, int value)
    {
        SetInt(std::string_view(KeyText(obj)), value);
    }

    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);

    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);

    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);

    static bool HasKey(std::string_view key);

    // Saved values checked as they are loaded. A value of the wrong kind or outside its range is
    // logged with its key and the default used instead; the save keeps it until the game sets it.
    static int GetIntInRange(std::string_view key, int defaultValue, int lo, int hi);
    // A balance or earnings counter saved as text: finite and not negative (a negative one loads as 0).
    static double GetAmount(std::string_view key);
    // A time stamp in whole seconds since 1970 saved as text: 0 (none) up to the start of 2100.
    static int64_t GetTimeStamp(std::string_view key);
    static constexpr int64_t LatestTimeStamp = 4102444800;

    template <typename T> static void SetList(std::string_view key, const std::vector<T>& list)
    {
        std::string error;
        if (const auto text = Serialization<T>(list).ToJson(&error))
        {
            SetString(key, *text);
            return;
        }
        Log::Error(fmt::format("LocalSave: cannot save the list \"{}\": {}", key, error));
    }
    // An absent or empty value is an empty list; so is a malformed one, with a logged error.
    template <typename T> static std::vector<T> GetList(std::string_view key)
    {
        const std::string text = GetString(key, "");
        if (text.empty())
        {
            return {};
        }
        std::string error;
        if (const auto parsed = Serialization<T>::FromJson(text, &error))
        {
            return parsed->ToList();
        }
        Log::Error(fmt::format("LocalSave: cannot read the list \"{}\": {}", key, error));
        return {};
    }

    // Writes everything to disk now (values already survive a crash; this also survives a power cut).
    static void SaveAll();
    static void DeleteAll();

private:
    template <SaveKeyObject T> static std::string KeyText(const T& obj)
    {
        if constexpr (fmt::is_formattable<T>::value)
        {
            return fmt::format("{}", obj);
        }
        else
        {
            return std::to_string(obj);
        }
    }
};
