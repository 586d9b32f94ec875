// AnimatorStateInfo: what an animator layer is playing now, as game code reads it.
#pragma once

#include <string_view>

struct AnimatorStateInfo
{
    std::string_view name;       // empty when the animator plays nothing
    float normalizedTime = 0.0f; // 0 at entry, 1 at the end of one play; keeps growing past 1
    float length = 0.0f;         // seconds of one play at the state's speed
    float speed = 1.0f;
    bool loop = false;

    // "Die" or "Base Layer.Die".
    bool IsName(std::string_view stateName) const
    {
        constexpr std::string_view layerPrefix = "Base Layer.";
        if (stateName.starts_with(layerPrefix))
        {
            stateName.remove_prefix(layerPrefix.size());
        }
        return !name.empty() && name == stateName;
    }
};
