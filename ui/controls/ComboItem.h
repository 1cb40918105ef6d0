#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One entry of a combo box and, as a copy, of its drop-down list.
struct VELORA_API ComboItem {
    CString text;
    // Stored and copied to the drop-down; not drawn.
    CString icon;
    Gdiplus::Color color { 0xFF000000 };
    long data = 0;
    // Written by the drop-down list while drawing; its hit tests use it.
    RECT rect {};
};

}
