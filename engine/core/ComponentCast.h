// ComponentCast: a component's T part, found once per concrete type by dynamic_cast and then remembered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

// A component of a given concrete type always holds its T part (or lacks it) at the same offset, so
// the cast is worked out once per concrete type: look-ups in a frame's hot paths then cost a short
// scan of the types seen so far instead of a walk of the class tree with type-name compares.
template <class T, class Base> T* ComponentCast(Base* component)
{
    if (!component)
    {
        return nullptr;
    }
    struct Known
    {
        const std::type_info* type;
        std::ptrdiff_t offset; // of the T part from the component, or kNotA
    };
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    // Per thread, so look-ups from any thread stay safe without a lock.
    thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*component);
    for (const Known& entry : known)
    {
        if (entry.type == type)
        {
            return entry.offset == kNotA
                       ? nullptr
                       : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + entry.offset);
        }
    }
    T* typed = dynamic_cast<T*>(component);
    known.push_back(
        {type, typed ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(component) : kNotA});
    return typed;
}
