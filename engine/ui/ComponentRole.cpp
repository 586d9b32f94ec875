#include "engine/ui/ComponentRole.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/MeshEffect.h"

#include <typeinfo>
#include <unordered_map>

uint32_t ComponentRole::Of(const Component* component)
{
    static std::unordered_map<const std::type_info*, uint32_t> roles;
    static const std::type_info* lastType = nullptr;
    static uint32_t lastRole = None;
    const std::type_info* type = &typeid(*component);
    if (type == lastType)
    {
        return lastRole;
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
    lastType = type;
    lastRole = found->second;
    return lastRole;
}
