// TypeName: the plain class name of a type ("CoDelegator"), for object names and log lines.
#pragma once

#include <string>
#include <typeinfo>

std::string DemangledTypeName(const char* mangled);

template <class T> const std::string& TypeName()
{
    static const std::string name = DemangledTypeName(typeid(T).name());
    return name;
}
