// ComponentRegistry: component types by name, so that templates can create them; the game adds its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Component;

class ComponentRegistry
{
public:
    using Factory = std::unique_ptr<Component> (*)();

    static bool Register(std::string_view type, Factory factory);
    template <class T> static bool Register(std::string_view type)
    {
        return Register(type, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
    static std::unique_ptr<Component> Create(std::string_view type);
    static bool Has(std::string_view type);
};

// Registers a component type under its class name; place once in the type's .cpp file.
#define REGISTER_COMPONENT(T)                                                                                \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const bool registered_##T = ComponentRegistry::Register<T>(#T);                         \
    }
