// KeyCode: the keyboard keys the engine reports, named by what they mean rather than by layout.
#pragma once

enum class KeyCode
{
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Plus,  // "+" or "=" on the main keys, "+" on the keypad
    Minus, // "-" on the main keys or the keypad
    Escape,
    Return, // Enter on the main keys or the keypad
    Space,
    F3,
    F11,
    Count,
};
