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

void Texture::BleedIntoClearTexels(int reach)
{
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // 1: visible or already filled; the colours read in a pass are those of the pass before.
    std::vector<uint8_t> known(count, 0);
    uint64_t sum[3] = {0, 0, 0};
    size_t visible = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (rgba[i * 4 + 3] > 0)
        {
            known[i] = 1;
            ++visible;
            for (int c = 0; c < 3; ++c)
            {
                sum[c] += rgba[i * 4 + c];
            }
        }
    }
    if (visible == 0 || visible == count)
    {
        return;
    }
    std::vector<size_t> pending;
    for (size_t i = 0; i < count; ++i)
    {
        if (!known[i])
        {
            pending.push_back(i);
        }
    }
    std::vector<size_t> filled;
    std::vector<size_t> still;
    for (int pass = 0; pass < reach && !pending.empty(); ++pass)
    {
        filled.clear();
        still.clear();
        for (const size_t i : pending)
        {
            const int x = static_cast<int>(i % static_cast<size_t>(w));
            const int y = static_cast<int>(i / static_cast<size_t>(w));
            int total[3] = {0, 0, 0};
            int neighbours = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
            {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
                {
                    const size_t n =
                        static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (known[n])
                    {
                        ++neighbours;
                        for (int c = 0; c < 3; ++c)
                        {
                            total[c] += rgba[n * 4 + c];
                        }
                    }
                }
            }
            if (neighbours == 0)
            {
                still.push_back(i);
                continue;
            }
            for (int c = 0; c < 3; ++c)
            {
                rgba[i * 4 + c] = static_cast<uint8_t>((total[c] + neighbours / 2) / neighbours);
            }
            filled.push_back(i);
        }
        // Texels filled in this pass count as known only from the next one.
        for (const size_t i : filled)
        {
            known[i] = 1;
        }
        pending.swap(still);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (!known[i])
        {
            for (int c = 0; c < 3; ++c)
            {
                rgba[i * 4 + c] = static_cast<uint8_t>((sum[c] + visible / 2) / visible);
            }
        }
    }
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
