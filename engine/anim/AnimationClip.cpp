/*
 * Turns clip JSON into sorted key curves and reads values back from them at a given time. Load
 * resolves a path, parses the file and hands the JSON to FromJson, which builds the curves one by
 * one and drops those that cannot be used. Parsing is tolerant: a bad key or curve is logged with
 * its JSON path and the rest of the clip survives. Sample depends on what parsing guarantees,
 * namely that a kept curve has at least one key and that its keys are in time order.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <glm/common.hpp>

#include <algorithm>
#include <map>

namespace
{
// The match is exact and case-sensitive. On failure out keeps its old value.
bool ReadProperty(const std::string& text, AnimationClip::Property& out)
{
    static const std::pair<const char*, AnimationClip::Property> names[] = {
        {"position", AnimationClip::Property::Position},
        {"rotation", AnimationClip::Property::Rotation},
        {"scale", AnimationClip::Property::Scale},
        {"active", AnimationClip::Property::Active},
    };
    for (const auto& [name, property] : names)
    {
        if (text == name)
        {
            out = property;
            return true;
        }
    }
    return false;
}

// The property decides which JSON shape is accepted, so it has to be known first. A flag is stored
// in x: true becomes (1, 0, 0). A failed vector may leave out partly written, and the caller then
// drops the key.
bool ReadValue(const nlohmann::json& value, AnimationClip::Property property, glm::vec3& out)
{
    if (property == AnimationClip::Property::Active)
    {
        if (!value.is_boolean())
        {
            return false;
        }
        out = glm::vec3(value.get<bool>() ? 1.0f : 0.0f, 0.0f, 0.0f);
        return true;
    }
    if (!value.is_array() || value.size() != 3)
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!value[i].is_number())
        {
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

// A fault in the curve itself rejects all of it, while a faulty key is logged and skipped. The
// curve is accepted if at least one key remains.
bool ReadCurve(const nlohmann::json& json, const std::string& where, AnimationClip::Curve& curve)
{
    if (!json.is_object())
    {
        Log::Error(where + ": expected a curve object");
        return false;
    }
    if (json.contains("path"))
    {
        if (!json["path"].is_string())
        {
            Log::Error(where + "/path: expected a string");
            return false;
        }
        curve.path = json["path"].get<std::string>();
    }
    if (!json.contains("property") || !json["property"].is_string() ||
        !ReadProperty(json["property"].get<std::string>(), curve.property))
    {
        Log::Error(where + "/property: expected one of position, rotation, scale, active");
        return false;
    }
    if (!json.contains("keys") || !json["keys"].is_array() || json["keys"].empty())
    {
        Log::Error(where + "/keys: expected a non-empty array of keys");
        return false;
    }
    const nlohmann::json& keys = json["keys"];
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const std::string at = where + "/keys/" + std::to_string(i);
        const nlohmann::json& key = keys[i];
        AnimationClip::Key parsed;
        // The tests run from the outside in, because reading a missing member of a const JSON
        // object is undefined and get<float> throws on a value that is not a number.
        if (!key.is_object() || !key.contains("time") || !key["time"].is_number() ||
            key["time"].get<float>() < 0.0f)
        {
            Log::Error(at + "/time: expected a time in seconds, 0 or more");
            continue;
        }
        parsed.time = key["time"].get<float>();
        if (!key.contains("value") || !ReadValue(key["value"], curve.property, parsed.value))
        {
            Log::Error(at + (curve.property == AnimationClip::Property::Active
                                 ? "/value: expected true or false"
                                 : "/value: expected [x, y, z]"));
            continue;
        }
        curve.keys.push_back(parsed);
    }
    // Sample and FromJson call front() or back() on the keys, so an empty curve must not get
    // through. The skipped keys have already been logged.
    if (curve.keys.empty())
    {
        return false;
    }
    // Stable, so keys with equal times stay in file order and can form a jump. With keys at 0, 1,
    // 1 and 2, times just under 1 approach the first key at 1, and time 1 itself gives the second.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const AnimationClip::Key& a, const AnimationClip::Key& b)
                     { return a.time < b.time; });
    curve.where = where;
    return true;
}
} // namespace

// Never returns null: malformed input gives a clip with defaults for whatever could not be read.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, std::string clipName,
                                                       const std::string& where)
{
    auto clip = std::make_unique<AnimationClip>();
    clip->clipName = std::move(clipName);
    if (!json.is_object())
    {
        // Load passes a prefix that already ends in ": ", so the separator is added only when it
        // is absent.
        Log::Error(where + (where.ends_with(": ") ? "" : ": ") + "expected a clip object");
        return clip;
    }
    if (json.contains("loop"))
    {
        if (json["loop"].is_boolean())
        {
            clip->looping = json["loop"].get<bool>();
        }
        else
        {
            Log::Error(where + "/loop: expected a boolean");
        }
    }
    if (json.contains("curves"))
    {
        const nlohmann::json& curves = json["curves"];
        if (!curves.is_array())
        {
            Log::Error(where + "/curves: expected an array");
        }
        for (size_t i = 0; curves.is_array() && i < curves.size(); ++i)
        {
            Curve curve;
            if (ReadCurve(curves[i], where + "/curves/" + std::to_string(i), curve))
            {
                // The keys are sorted, so back() is the latest. Curves ending at 0.5 and 1.2 give
                // a length of 1.2.
                clip->clipLength = std::max(clip->clipLength, curve.keys.back().time);
                clip->curveList.push_back(std::move(curve));
            }
        }
    }
    // Read after the curves so that an explicit length replaces the derived one, even when
    // shorter: keys up to 1.2 with a length of 1.0 give 1.0.
    if (json.contains("length"))
    {
        if (json["length"].is_number() && json["length"].get<float>() >= 0.0f)
        {
            clip->clipLength = json["length"].get<float>();
        }
        else
        {
            Log::Error(where + "/length: expected a length in seconds, 0 or more");
        }
    }
    return clip;
}

// Only successful loads are cached, so a missing or malformed file is tried again on the next
// call. Entries are never removed, which keeps the returned pointers valid for the whole run.
const AnimationClip* AnimationClip::Load(std::string_view path)
{
    // Allocated and never freed, so clips also outlive static destruction. std::less<> allows a
    // lookup by string_view without building a string.
    static auto* cache = new std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>>();
    if (auto it = cache->find(path); it != cache->end())
    {
        return it->second.get();
    }
    std::optional<std::filesystem::path> found = Resources::Resolve(path, {".json"});
    if (!found)
    {
        return nullptr;
    }
    const std::string file = std::string(path) + ".json";
    nlohmann::json parsed;
    if (!Resources::ReadJson(*found, file + ": ", parsed))
    {
        return nullptr;
    }
    std::unique_ptr<AnimationClip> clip = FromJson(parsed, found->stem().string(), file + ": ");
    // Taken before the move, which leaves clip null.
    const AnimationClip* result = clip.get();
    cache->emplace(std::string(path), std::move(clip));
    return result;
}

// The curve must have at least one key.
glm::vec3 AnimationClip::Sample(const Curve& curve, float time)
{
    const std::vector<Key>& keys = curve.keys;
    if (time <= keys.front().time)
    {
        return keys.front().value;
    }
    if (time >= keys.back().time)
    {
        return keys.back().value;
    }
    // Finds the first key strictly later than time. The two early returns guarantee that it exists
    // and has a key before it.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& key) { return t < key.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    if (curve.property == Property::Active)
    {
        return a.value;
    }
    // With keys at 1 and 3 and a time of 1.5, f is 0.5 / 2 = 0.25.
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, f);
}
