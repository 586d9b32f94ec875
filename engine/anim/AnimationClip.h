// AnimationClip: keyed local position, rotation (euler degrees), scale and active flag of child paths over
// time.
#pragma once

#include <nlohmann/json.hpp>

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimationClip
{
public:
    enum class Property
    {
        Position,
        Rotation, // euler degrees, interpolated per angle so that spins past 360 work
        Scale,
        Active, // stepped: the last key at or before the time holds
    };
    struct Key
    {
        float time = 0.0f;
        glm::vec3 value{0.0f}; // the active flag is value.x (0 or 1)
    };
    struct Curve
    {
        std::string path; // child path below the animator's object; empty: the object itself
        Property property = Property::Position;
        std::vector<Key> keys; // sorted by time, never empty
        std::string where;     // "<file>: <json path>" for error lines
    };

    // Parses a clip object; errors name `where` (file and JSON path) and skip the bad curve or key.
    static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& json, std::string clipName,
                                                   const std::string& where);
    // "Anim/Clips/Attack" -> assets/Anim/Clips/Attack.json, cached for the run. Missing gives nullptr
    // silently; malformed JSON logs "<path>.json: malformed JSON".
    static const AnimationClip* Load(std::string_view path);

    const std::string& name() const { return clipName; }
    float length() const { return clipLength; }
    bool loop() const { return looping; }
    const std::vector<Curve>& curves() const { return curveList; }

    // The curve's value at `time` seconds, held at the first and last keys outside their range.
    static glm::vec3 Sample(const Curve& curve, float time);

private:
    std::string clipName;
    float clipLength = 0.0f;
    bool looping = false;
    std::vector<Curve> curveList;
};
