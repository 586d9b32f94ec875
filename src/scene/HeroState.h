// HeroState: what the hero is doing, by its fixed numbers.
#pragma once

#include <cstdint>

enum class HeroState : int32_t
{
    None = 0,
    Idle = 1,
    Attack = 2,
    Die = 3,
    Skill = 4,
};
