// FXType: the burst effects of hits and rewards; each is the effect template of the same name.
#pragma once

#include <cstdint>
#include <string_view>

enum class FXType : int32_t
{
    BloodFX = 0,
    CoinFX = 1,
    GemFX = 2,
    ShieldFX = 3,
};

// The template name under "Prefab/Particle/" ("BloodFX", "CoinFX", "GemFX", "ShieldFX").
constexpr std::string_view FXTypeName(FXType type)
{
    switch (type)
    {
    case FXType::BloodFX:
        return "BloodFX";
    case FXType::CoinFX:
        return "CoinFX";
    case FXType::GemFX:
        return "GemFX";
    case FXType::ShieldFX:
        return "ShieldFX";
    }
    return "BloodFX";
}
