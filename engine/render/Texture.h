// Texture: an RGBA8 image in memory; the renderer uploads it and re-uploads when its version changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Texture
{
public:
    Texture(int w, int h);

    int width() const { return w; }
    int height() const { return h; }
    std::vector<uint8_t>& pixels() { return rgba; }
    const std::vector<uint8_t>& pixels() const { return rgba; }
    // Call after changing pixels so the GPU copy is refreshed.
    void MarkChanged() { ++changeVersion; }
    uint64_t version() const { return changeVersion; }
    bool linearFilter = true;

    // The back end's own handle (a GL texture name); 0 until uploaded.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;

    // PNG via stb_image; nullptr when missing or unreadable.
    static std::unique_ptr<Texture> LoadPng(const std::filesystem::path& file);
    // A 1x1 white texture, shared by untextured interface graphics.
    static Texture* White();

private:
    int w;
    int h;
    std::vector<uint8_t> rgba;
    uint64_t changeVersion = 1;
};
