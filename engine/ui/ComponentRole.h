// ComponentRole: what a component is to the interface (graphic, group, effect...), found once per type.
#pragma once

#include <cstdint>

class Component;

class ComponentRole
{
public:
    enum : uint32_t
    {
        None = 0,
        Canvas = 1u << 0,
        CanvasGroup = 1u << 1,
        Layout = 1u << 2,
        Graphic = 1u << 3,
        MeshEffect = 1u << 4,
    };

    // The roles of the component's dynamic type. Canvases walk every node of their tree each
    // rebuild check, so this answers from a per-type cache instead of casting each time.
    static uint32_t Of(const Component* component);
};
