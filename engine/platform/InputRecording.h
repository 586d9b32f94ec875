// InputRecording: a played session as data: seed, step, screen, and every input event by frame.
#pragma once

#include "engine/input/InputEvent.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A text file, one entry a line: a header (seed, step, screen, start save, host options), then
// "FRAME verb args" entries in the order they happened, then "end FRAMES". Floats are written with
// nine significant digits, so every value reads back bit for bit.
class InputRecording
{
public:
    struct Entry
    {
        enum class Type
        {
            Input, // an InputEvent
            Clock, // a reading of the UTC clock
            Step,  // the real seconds of a frame of a run without a fixed step
            Dump,  // a dump point of the script that played along
        };
        int64_t frame = 0;
        Type type = Type::Input;
        InputEvent event;
        int64_t clock = 0;
        float seconds = 0.0f;
        std::string name;
    };

    uint64_t seed = 0;
    float step = 1.0f / 60.0f;
    bool fixedStep = true;
    int screenWidth = 0;
    int screenHeight = 0;
    // File name of the save the session started from, next to the recording ("" for a fresh save).
    std::string startSave;
    // Host settings that change how the game plays (the advertisement provider...), by name.
    std::map<std::string, std::string> options;
    std::vector<Entry> entries;
    int64_t endFrame = 0;

    bool Write(const std::filesystem::path& file) const;
    // A file that is not a recording, or a bad line, yields nothing and sets `error` ("FILE:LINE: ...").
    static std::optional<InputRecording> Read(const std::filesystem::path& file, std::string& error);
};
