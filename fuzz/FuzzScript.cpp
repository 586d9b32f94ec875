// Fuzz harness: the driver script parser and its number checks.
#include "FuzzSupport.h"

#include "engine/platform/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    ScriptDriver driver;
    driver.SetFixedStep(1.0f / 60.0f);
    // Running would write dump files and wait up to the longest allowed time; parsing is the reader.
    driver.LoadText(std::string(FuzzText(data, size)), "fuzz.txt");
    return 0;
}
