#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>

namespace
{
Texture::ReleaseHook releaseHook = nullptr;
}

Texture::Texture(int width, int height)
    : w(width), h(height), rgba(static_cast<size_t>(width * height * 4), 0)
{
}

Texture::~Texture()
{
    if (gpuHandle != 0 && releaseHook)
    {
        releaseHook(*this);
    }
}

void Texture::SetReleaseHook(ReleaseHook hook)
{
    releaseHook = hook;
}

void Texture::Resize(int newWidth, int newHeight)
{
    std::vector<uint8_t> grown(static_cast<size_t>(newWidth * newHeight * 4), 0);
    const int copyWidth = std::min(w, newWidth);
    const int copyHeight = std::min(h, newHeight);
    for (int y = 0; y < copyHeight; ++y)
    {
        const auto from = rgba.begin() + static_cast<long>(y * w * 4);
        std::copy(from, from + copyWidth * 4, grown.begin() + static_cast<long>(y * newWidth * 4));
    }
    rgba.swap(grown);
    w = newWidth;
    h = newHeight;
    MarkChanged();
}

std::unique_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // Rows bottom-up, so that v runs upwards like the interface's y.
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load(0); // the setting is global: leave other readers top-down
    if (!data)
    {
        return nullptr;
    }
    auto texture = std::make_unique<Texture>(width, height);
    std::copy(data, data + static_cast<size_t>(width * height * 4), texture->pixels().begin());
    stbi_image_free(data);
    return texture;
}

Texture* Texture::White()
{
    static Texture* white = []
    {
        auto* t = new Texture(1, 1);
        t->pixels() = {255, 255, 255, 255};
        t->hasWhiteTexel = true;
        t->whiteTexelUv = {0.5f, 0.5f};
        return t;
    }();
    return white;
}
