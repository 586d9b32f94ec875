// WindowType: the interface layer a window lives in (one layer canvas of the interface root each).
#pragma once

#include <cstdint>

enum class WindowType : int32_t
{
    Normal = 0, // "NormalPanel"
    Modal = 1,  // "ModalPanel"
    Tips = 2,   // "TipsPanel"
    System = 3, // "SystemPanel"
};
