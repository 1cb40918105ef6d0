#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One row of a list box; the list owns it.
struct VELORA_API ListBoxItem {
    CString text;
    // Stored for the caller; DListBox does not draw it, MListBox draws the image list's entry.
    int image = -1;
    long data = 0;
    // Set while drawing: the row in the list's drawing buffer.
    RECT rect {};
};

}
