/*
 * Fills a window's settings from its template fields. Fields that are absent keep the defaults of
 * the class, and enumerations go through ReadEnum, which takes a name or a number.
 */
#include "ui/framework/WindowInfo.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"

REGISTER_COMPONENT(WindowInfo)

namespace
{
// A name's place in the list is its enum value, so the order must follow WindowType: "Modal" at
// index 1 is read as 1. The list below follows OpenAnimType in the same way.
constexpr std::initializer_list<const char*> windowTypeNames = {"Normal", "Modal", "Tips", "System"};
constexpr std::initializer_list<const char*> animTypeNames = {"None",  "Position",      "Scale",
                                                              "Alpha", "ScaleAndAlpha", "Custom"};

// Leaves `out` as it was when the key is absent or its value cannot be read.
template <class E>
void ReadEnum(const FieldReader& in, const char* key, E& out, std::initializer_list<const char*> names)
{
    if (!in.Has(key))
    {
        return;
    }
    int value = static_cast<int>(out);
    const bool read = in.Json()[key].is_number_integer() ? in.Get(key, value) : in.GetEnum(key, value, names);
    if (read)
    {
        out = static_cast<E>(value);
    }
}
} // namespace

void WindowInfo::Read(const FieldReader& in)
{
    ReadEnum(in, "windowType", windowType, windowTypeNames);
    ReadEnum(in, "openAnimType", openAnimType, animTypeNames);
    ReadEnum(in, "closeAnimType", closeAnimType, animTypeNames);
    in.Get("animTime", animTime);
    in.Get("closeOnEmpty", closeOnEmpty);
    in.Get("mask", mask);
    in.Get("defaultPos", defaultPos);
    in.Get("openPos", openPos);
    in.Get("group", group);
    in.Get("closeButton", closeButton);
    if (in.Has("mainButtons") && in.Json()["mainButtons"].is_array())
    {
        // An array replaces the whole list, even when it is empty. Entries that are not strings
        // are skipped, and the order is kept because it is the order in which WindowKeys tries the
        // buttons.
        mainButtons.clear();
        for (const auto& path : in.Json()["mainButtons"])
        {
            if (path.is_string())
            {
                mainButtons.push_back(path.get<std::string>());
            }
        }
    }
}
