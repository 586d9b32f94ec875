// Serialization: the JSON wrappers that save a list as {"target":[...]} and a dictionary as
// {"keys":[...],"values":[...]}.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Serialization<T> wraps a list, Serialization<TKey, TValue> a dictionary. Elements are anything
// nlohmann::json converts. ToJson and FromJson never throw: they give nothing and say why in *error.
template <typename T, typename TValue = void> class Serialization;

// The JSON text of both wrappers. UTF-8 is strict: a text the store could not hold is refused here
// rather than saved mangled.
template <typename Derived> class SerializationJson
{
public:
    std::optional<std::string> ToJson(std::string* error = nullptr) const
    {
        try
        {
            const nlohmann::json json = static_cast<const Derived&>(*this);
            return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        }
        catch (const nlohmann::json::exception& e)
        {
            return Fail(e.what(), error);
        }
    }

    static std::optional<Derived> FromJson(std::string_view text, std::string* error = nullptr)
    {
        try
        {
            const nlohmann::json json = nlohmann::json::parse(text);
            if (!json.is_object())
            {
                return Fail("the text is not a JSON object", error);
            }
            return json.get<Derived>();
        }
        catch (const nlohmann::json::exception& e)
        {
            return Fail(e.what(), error);
        }
    }

private:
    static std::nullopt_t Fail(const char* why, std::string* error)
    {
        if (error)
        {
            *error = why;
        }
        return std::nullopt;
    }
};

template <typename T> class Serialization<T, void> : public SerializationJson<Serialization<T, void>>
{
public:
    Serialization() = default;
    explicit Serialization(std::vector<T> list) : target(std::move(list)) {}

    std::vector<T> ToList() const { return target; }

    friend void to_json(nlohmann::json& json, const Serialization& s) { json = {{"target", s.target}}; }
    // A missing or null "target" reads as an empty list.
    friend void from_json(const nlohmann::json& json, Serialization& s)
    {
        s.target.clear();
        const auto it = json.find("target");
        if (it != json.end() && !it->is_null())
        {
            it->get_to(s.target);
        }
    }

    std::vector<T> target;
};

template <typename TKey, typename TValue>
class Serialization : public SerializationJson<Serialization<TKey, TValue>>
{
public:
    Serialization() = default;
    explicit Serialization(std::map<TKey, TValue> dictionary) : target(std::move(dictionary)) {}

    std::map<TKey, TValue> ToDictionary() const { return target; }

    // Fills keys and values from target, in the dictionary's (sorted) order.
    void OnBeforeSerialize()
    {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : target)
        {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    // Pairs keys[i] with values[i] up to the shorter list; a repeated key keeps its first value.
    void OnAfterDeserialize()
    {
        target.clear();
        const size_t n = std::min(keys.size(), values.size());
        for (size_t i = 0; i < n; ++i)
        {
            target.emplace(keys[i], values[i]);
        }
    }

    friend void to_json(nlohmann::json& json, const Serialization& s)
    {
        nlohmann::json keys = nlohmann::json::array();
        nlohmann::json values = nlohmann::json::array();
        for (const auto& [key, value] : s.target)
        {
            keys.push_back(key);
            values.push_back(value);
        }
        json = {{"keys", std::move(keys)}, {"values", std::move(values)}};
    }
    friend void from_json(const nlohmann::json& json, Serialization& s)
    {
        s.keys.clear();
        s.values.clear();
        if (const auto it = json.find("keys"); it != json.end() && !it->is_null())
        {
            it->get_to(s.keys);
        }
        if (const auto it = json.find("values"); it != json.end() && !it->is_null())
        {
            it->get_to(s.values);
        }
        s.OnAfterDeserialize();
    }

    std::vector<TKey> keys;
    std::vector<TValue> values;
    std::map<TKey, TValue> target; // not serialized: built from and into keys and values
};
