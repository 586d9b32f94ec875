// The game's version text, shared by the command line and the log.
#include "GameVersion.h"

const char* GameVersion() { return RIFTGUARD_VERSION; }
