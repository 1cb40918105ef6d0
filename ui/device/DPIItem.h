#pragma once

#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One DPI stage of the stage editor.
struct VELORA_API DPIItem {
    int value = 0;
    // Drawn as the opaque colour of the same red, green and blue.
    COLORREF color = 0;
    // Control-local: the whole card and, inside it, where the value is typed.
    RECT card {};
    RECT entry {};
};

}
