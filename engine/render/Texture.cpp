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
    // A clear texel with no known neighbour in one pass has, in the next, only the texels that pass
    // filled as known neighbours (any older one would have filled it already). So each known texel
    // hands its colour to the clear texels around it once, and a pass fills what was handed colour:
    // the work follows the front instead of visiting every clear texel each pass (a large image's
    // clear margin was most of its loading time).
    struct Pending
    {
        size_t texel;
        int total[3];
        int neighbours;
    };
    std::vector<Pending> front;
    std::vector<Pending> filled;
    // For each texel, the pass it was last handed colour for (plus one) and its place in `front`.
    std::vector<int> listedFor(count, 0);
    std::vector<uint32_t> placeInFront(count, 0);
    // Plain copies: writes through byte pointers would make the compiler read the members again.
    const size_t width = static_cast<size_t>(w);
    const size_t height = static_cast<size_t>(h);
    const uint8_t* const isKnown = known.data();
    const auto handColourOn = [&, width, height, isKnown](size_t i, int forPass)
    {
        const size_t x = i % width;
        const size_t y = i / width;
        const int colour[3] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
        const size_t left = x > 0 ? x - 1 : 0;
        const size_t right = std::min(x + 1, width - 1);
        const size_t bottom = std::min(y + 1, height - 1);
        for (size_t ny = y > 0 ? y - 1 : 0; ny <= bottom; ++ny)
        {
            for (size_t n = ny * width + left, end = ny * width + right; n <= end; ++n)
            {
                if (isKnown[n])
                {
                    continue;
                }
                if (listedFor[n] != forPass + 1)
                {
                    listedFor[n] = forPass + 1;
                    placeInFront[n] = static_cast<uint32_t>(front.size());
                    front.push_back({n, {0, 0, 0}, 0});
                }
                Pending& pending = front[placeInFront[n]];
                pending.total[0] += colour[0];
                pending.total[1] += colour[1];
                pending.total[2] += colour[2];
                ++pending.neighbours;
            }
        }
    };
    for (size_t i = 0; i < count; ++i)
    {
        if (known[i])
        {
            handColourOn(i, 0);
        }
    }
    for (int pass = 0; pass < reach && !front.empty(); ++pass)
    {
        for (const Pending& pending : front)
        {
            for (int c = 0; c < 3; ++c)
            {
                rgba[pending.texel * 4 + c] =
                    static_cast<uint8_t>((pending.total[c] + pending.neighbours / 2) / pending.neighbours);
            }
            known[pending.texel] = 1;
        }
        filled.swap(front);
        front.clear();
        if (pass + 1 < reach)
        {
            for (const Pending& pending : filled)
            {
                handColourOn(pending.texel, pass + 1);
            }
        }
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
