// AudioBus: the mixer's volume groups; every voice plays on one of them.
#pragma once

enum class AudioBus : int
{
    Music = 0,
    Effects = 1,
};

inline constexpr int AudioBusCount = 2;
