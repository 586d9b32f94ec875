#include "engine/render/Texture.h"

#include <stb_image.h>

Texture::Texture(int width, int height) : w(width), h(height), rgba(static_cast<size_t>(width * height * 4), 0) {}

std::unique_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // Rows bottom-up, so that v runs upwards like the interface's y.
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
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
    static Texture* white = [] {
        auto* t = new Texture(1, 1);
        t->pixels() = {255, 255, 255, 255};
        return t;
    }();
    return white;
}
