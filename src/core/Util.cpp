/*
 * Fills labels and images by name: a key becomes text through the installed lookup, a template
 * through Format, and a sprite name through the asset path it forms. The lookup is shared by all
 * SetText calls and has to be installed with SetKeyText first, or labels show their keys.
 */
#include "core/Util.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <cstdint>

namespace
{
// A plain pointer, set before main by the table that installs it, so it needs no construction order.
Util::KeyText keyText = nullptr;

std::string ArgText(const std::any& arg)
{
    // The pointer form of any_cast gives null unless the stored type matches exactly, so the types
    // are tried one by one; a type not listed, such as unsigned, ends as empty text.
    if (const auto* text = std::any_cast<std::string>(&arg))
    {
        return *text;
    }
    if (const auto* chars = std::any_cast<const char*>(&arg))
    {
        return *chars ? *chars : "";
    }
    if (const auto* value = std::any_cast<int>(&arg))
    {
        return fmt::format("{}", *value);
    }
    if (const auto* value = std::any_cast<int64_t>(&arg))
    {
        return fmt::format("{}", *value);
    }
    if (const auto* value = std::any_cast<float>(&arg))
    {
        return fmt::format("{}", *value);
    }
    if (const auto* value = std::any_cast<double>(&arg))
    {
        return fmt::format("{}", *value);
    }
    if (const auto* value = std::any_cast<bool>(&arg))
    {
        return *value ? "True" : "False";
    }
    return {};
}
} // namespace

std::string Util::Format(std::string_view format, const std::vector<std::any>& args)
{
    std::string out;
    out.reserve(format.size());
    size_t at = 0;
    while (at < format.size())
    {
        // Braces have no escape: a { pairs with the next }, and when no pair is left the rest is
        // copied as it stands. "{0}/{1}" with 3 and 10 gives 3/10.
        const size_t open = format.find('{', at);
        if (open == std::string_view::npos)
        {
            break;
        }
        const size_t close = format.find('}', open);
        if (close == std::string_view::npos)
        {
            break;
        }
        out.append(format.substr(at, open - at));
        const std::string_view index = format.substr(open + 1, close - open - 1);
        // At most three digits, so value stays small; with other characters value is meaningless,
        // but digits is then false and value goes unused.
        bool digits = !index.empty() && index.size() < 4;
        size_t value = 0;
        for (const char c : index)
        {
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + static_cast<size_t>(c - '0');
        }
        if (digits && value < args.size())
        {
            out += ArgText(args[value]);
        }
        else
        {
            out.append(format.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    out.append(format.substr(at));
    return out;
}

void Util::SetText(Text* label, const std::string& key)
{
    if (label)
    {
        label->SetText(keyText ? keyText(key) : key);
    }
}

void Util::SetKeyText(KeyText lookup)
{
    keyText = lookup;
}

void Util::SetTextFormat(Text* label, std::string_view format, const std::vector<std::any>& args)
{
    if (label)
    {
        label->SetText(Format(format, args));
    }
}

void Util::SetSprite(Image* image, std::string_view spriteName, std::string_view atlasName, bool setNative)
{
    if (!image)
    {
        return;
    }
    const Sprite* sprite = Sprite::Load(fmt::format("Atlas/{}/{}", atlasName, spriteName));
    if (!sprite)
    {
        Log::Error(fmt::format("Sprite is null {}/{}", atlasName, spriteName));
    }
    image->SetSprite(sprite);
    // A missing sprite has no size to take.
    if (setNative && sprite)
    {
        image->SetNativeSize();
    }
}
