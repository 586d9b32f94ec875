// BaseWindowWrapper: the typed accessor of a window class T: T::Instance() finds or creates the window.
#pragma once

#include "ui/framework/BaseWindow.h"
#include "ui/framework/WindowMgr.h"

#include "core/TypeName.h"

template <class T> class BaseWindowWrapper : public BaseWindow
{
public:
    // The window of class T, created hidden (not opened) when it did not exist yet; nullptr when its
    // template is missing or carries another class.
    static T* Instance()
    {
        if (!instance_.Get())
        {
            instance_ = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(TypeName<T>()));
        }
        return instance_.Get();
    }

protected:
    static inline WeakRef<T> instance_;
};
