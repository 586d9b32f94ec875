// SoundType: the game's sound effects, each a file under "Sound/" (see docs/sound.md).
#pragma once

enum class SoundType : int
{
    Coin,
    Swing,
    Hit,
    Hurt,
    PortalRise,
    MergeWhoosh,
    MergePop,
    Purchase,
    WindowPop,
    FlyReward,
    LevelUp,
};

inline constexpr int SoundTypeCount = static_cast<int>(SoundType::LevelUp) + 1;
