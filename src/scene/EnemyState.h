// EnemyState: the steps of an enemy's life on the board, by their fixed numbers.
#pragma once

#include <cstdint>

enum class EnemyState : int32_t
{
    None = 0,
    Idle = 1,
    MoveForward = 2,
    MoveToTarget = 3,
    Attack = 4,
    Die = 5,
};
