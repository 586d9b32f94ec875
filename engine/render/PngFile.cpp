/*
 * Passes RGBA8 rows to stb_image_write once the parent folder has been asked for.
 */
#include "engine/render/PngFile.h"

#include "engine/core/Log.h"

#include <stb_image_write.h>

#include <system_error>

bool PngFile::Write(const std::filesystem::path& file, int width, int height, const uint8_t* rgba,
                    bool bottomUp)
{
    std::error_code ec;
    if (file.has_parent_path())
    {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const int stride = width * 4;
    // stb keeps the flip as a global setting, so it goes back to 0 after the write, whether or not
    // that succeeded.
    stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
    const int ok = stbi_write_png(file.string().c_str(), width, height, 4, rgba, stride);
    stbi_flip_vertically_on_write(0);
    if (!ok)
    {
        Log::Error("Cannot write " + file.string());
        return false;
    }
    return true;
}
