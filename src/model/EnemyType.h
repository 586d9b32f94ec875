// EnemyType: a normal enemy or the gold enemy that pays double, by their fixed numbers.
#pragma once

#include <cstdint>

enum class EnemyType : int32_t
{
    Normal = 0,
    Gold = 1,
};
