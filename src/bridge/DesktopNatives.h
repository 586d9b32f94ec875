// DesktopNatives: the desktop implementations of the native calls the game makes by class name.
#pragma once

class DesktopNatives
{
public:
    // Registers every desktop implementation with the native call registry. Called once by main.
    static void Register();
};
