/*
 * Demangles a type name and keeps what follows the last "::", so game::Foo becomes Foo; a name
 * that cannot be demangled goes through the same cut.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string DemangledTypeName(const char* mangled)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const size_t colon = name.rfind("::"); colon != std::string::npos)
    {
        name = name.substr(colon + 2);
    }
    return name;
}
