// Texture: an RGBA8 image in memory; the renderer uploads it and re-uploads when its version changes.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class Texture
{
public:
    Texture(int w, int h);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return w; }
    int height() const { return h; }
    // Rows run bottom-up (row 0 is the bottom), so that v runs upwards like the interface's y.
    std::vector<uint8_t>& pixels() { return rgba; }
    const std::vector<uint8_t>& pixels() const { return rgba; }
    // Call after changing pixels so the GPU copy is refreshed.
    void MarkChanged() { ++changeVersion; }
    uint64_t version() const { return changeVersion; }
    // Grows or shrinks the image; pixels keep their place from the bottom left, new ones are clear.
    void Resize(int newWidth, int newHeight);

    bool linearFilter = true;
    // Highest mip level the back end builds for images drawn smaller than they are (atlas pages
    // keep it low so that neighbours never bleed into each other); 0: no mip levels (text).
    int maxMipLevel = 0;
    // Wraps instead of clamping (tiled mesh textures).
    bool repeat = false;
    // A uv whose texel is opaque white, if the image has one: untextured interface graphics can then
    // share this texture's draw call instead of switching to Texture::White().
    bool hasWhiteTexel = false;
    glm::vec2 whiteTexelUv{0.0f};

    // The back end's own handle (a GL texture name); 0 until uploaded. `gpuContext` names the
    // back end instance that made the handle, so a handle from an earlier context is never reused.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;
    uint32_t gpuContext = 0;

    // Called when an uploaded texture goes away, so the back end can free its copy.
    using ReleaseHook = void (*)(Texture& texture);
    static void SetReleaseHook(ReleaseHook hook);

    // Gives fully clear texels the colour of their nearest visible neighbours (alpha stays 0), so
    // that filtering and mip levels blend an image's edge with its own colour rather than with
    // whatever the clear texels held (often black: a dark fringe). Texels too far from any
    // visible one take the image's mean visible colour.
    void BleedIntoClearTexels(int reach = 16);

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
