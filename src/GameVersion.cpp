// The game's version text, shared by the command line, the log and crash reports.
#include "GameVersion.h"

#include <sys/utsname.h>

const char* GameVersion()
{
    return RIFTGUARD_VERSION;
}

const char* GameBuildType()
{
    return RIFTGUARD_BUILD_TYPE;
}

std::string GameProduct()
{
    return std::string("riftguard ") + GameVersion() + " (" + GameBuildType() + ")";
}

std::string GameStartLine(std::string_view mode)
{
    std::string os = "an unknown system";
    utsname host = {};
    if (uname(&host) == 0)
    {
        os = std::string(host.sysname) + " " + host.release + " " + host.machine;
    }
    return GameProduct() + " on " + os + ", " + std::string(mode);
}
