// Boot: the one start-up order of the game's managers, for the game, the tests, the benchmarks and the tools.
#pragma once

#include <cstdint>

// Which parts of the game a start brings up; the game brings up all of them.
enum class BootPart : uint32_t
{
    None = 0,
    // The economy: purse, worlds, upgrade lines, timed rewards.
    Model = 1u << 0,
    // The 3D board over the model: pools, camera manager, world views.
    Board = 1u << 1,
    // The board's camera answering the player's pointer, each frame.
    Input = 1u << 2,
    // The interface's start-up: new-portal window, rating, sound switches and cues.
    Windows = 1u << 3,
    // The measure of the time away; last, so that the first return can be measured.
    Offline = 1u << 4,
    Game = Model | Board | Input | Windows | Offline,
};

constexpr BootPart operator|(BootPart a, BootPart b)
{
    return static_cast<BootPart>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasPart(BootPart set, BootPart part)
{
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(part)) != 0;
}

class Boot
{
public:
    // Wires the model's ports, then starts the given parts in the game's fixed order. A part started
    // later on its own follows the same order among its own steps.
    static void Start(BootPart parts);
    // One frame of the given parts' managers, in the order the game drives them.
    static void Frame(BootPart parts);
    // Drops what the given parts hold (the board before the model), ready for another start.
    static void Stop(BootPart parts);
};
