// GameVersion: the version of this build of the game.
#pragma once

const char* GameVersion();
