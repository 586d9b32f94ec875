// GameLayers: the board's collision layers and the matrix of which of them meet.
#pragma once

// The numbers match the templates that tools/actor_assets.py writes. A reach or hit volume meets only
// the other side's body, so enemies crowding round the hero never pair with one another and the
// physics step holds only the contacts the fight reads.
class GameLayers
{
public:
    static constexpr int Hero = 8;        // the hero's body, which enemies reach and hit
    static constexpr int HeroReach = 9;   // the hero's reach, which finds enemies to fight
    static constexpr int HeroHit = 10;    // the hero's weapons
    static constexpr int Enemy = 11;      // an enemy's body, which the hero reaches and hits
    static constexpr int EnemyReach = 12; // an enemy's reach, which stops it at the hero
    static constexpr int EnemyHit = 13;   // an enemy's striking volume

    // Sets the physics layer matrix for the whole run; the game's entry calls it once.
    static void Apply();
};
