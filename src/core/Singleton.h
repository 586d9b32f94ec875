// Singleton: one instance of T, created on first use and kept for the whole run.
#pragma once

#include "core/ISingleton.h"

template <class T> class Singleton : public ISingleton
{
public:
    // Managers are reached from everywhere, including static teardown of other objects, so the
    // instance is deliberately leaked: it is never destroyed and never replaced.
    static T& Instance()
    {
        static T* const _instance = new T();
        return *_instance;
    }

protected:
    Singleton() = default;
};
