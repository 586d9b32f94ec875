// PngFile: writes RGBA8 images as PNG files (screenshots, generated art).
#pragma once

#include <cstdint>
#include <filesystem>

class PngFile
{
public:
    // `rgba` holds width * height pixels, rows top first unless `bottomUp`. Missing folders are
    // created. False (and a logged error "Cannot write <file>") when the file cannot be written.
    static bool Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                      bool bottomUp = false);
};
