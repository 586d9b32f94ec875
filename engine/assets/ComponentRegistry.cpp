/*
 * Keeps a map from type name to factory function, which Register fills and Create looks up, giving
 * null for an unknown name.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/core/Component.h"

#include <map>

namespace
{
// Built on first use, because REGISTER_COMPONENT registers during static initialisation, whose
// order across source files isn't fixed.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories()
{
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}
} // namespace

bool ComponentRegistry::Register(std::string_view type, Factory factory)
{
    Factories()[std::string(type)] = factory;
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view type)
{
    auto& factories = Factories();
    auto it = factories.find(type);
    if (it == factories.end())
    {
        return nullptr;
    }
    return it->second();
}

bool ComponentRegistry::Has(std::string_view type)
{
    return Factories().find(type) != Factories().end();
}
