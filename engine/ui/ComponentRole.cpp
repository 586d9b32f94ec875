#include "engine/ui/ComponentRole.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/MeshEffect.h"

#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

uint32_t ComponentRole::Of(const Component* component)
{
    static std::unordered_map<const std::type_info*, uint32_t> roles;
    // The walks meet a handful of types in turn, so a small table indexed by the type's address
    // answers nearly every call without hashing; the map settles the rest.
    struct Recent
    {
        const std::type_info* type = nullptr;
        uint32_t role = None;
    };
    static std::array<Recent, 64> recent;
    const std::type_info* type = &typeid(*component);
    Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recent.size()];
    if (slot.type == type)
    {
        return slot.role;
    }
    auto found = roles.find(type);
    if (found == roles.end())
    {
        uint32_t role = None;
        role |= dynamic_cast<const ::Canvas*>(component) ? Canvas : 0u;
        role |= dynamic_cast<const ::CanvasGroup*>(component) ? CanvasGroup : 0u;
        role |= dynamic_cast<const ::GridLayoutGroup*>(component) ? Layout : 0u;
        role |= dynamic_cast<const ::Graphic*>(component) ? Graphic : 0u;
        role |= dynamic_cast<const ::MeshEffect*>(component) ? MeshEffect : 0u;
        found = roles.emplace(type, role).first;
    }
    slot = {type, found->second};
    return slot.role;
}
