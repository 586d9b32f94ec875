/*
 * Switches off collisions between the six layers of the fight and every physics layer, then
 * switches four pairs back on.
 */
#include "scene/GameLayers.h"

#include "engine/physics/Physics.h"

#include <array>
#include <utility>

void GameLayers::Apply()
{
    constexpr std::array<int, 6> own{Hero, HeroReach, HeroHit, Enemy, EnemyReach, EnemyHit};
    constexpr std::array<std::pair<int, int>, 4> meeting{
        {{EnemyReach, Hero}, {EnemyHit, Hero}, {HeroReach, Enemy}, {HeroHit, Enemy}}};
    for (int layer : own)
    {
        for (int other = 0; other < Physics::layerCount; ++other)
        {
            Physics::IgnoreLayerCollision(layer, other, true);
        }
    }
    // Must follow the loop above, which has just ignored these same pairs.
    for (const auto& [a, b] : meeting)
    {
        Physics::IgnoreLayerCollision(a, b, false);
    }
}
