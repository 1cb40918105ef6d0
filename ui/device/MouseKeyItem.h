#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One key of the key list; the list owns it.
struct VELORA_API MouseKeyItem {
    // Kept for the page; the list draws only the description.
    CString name;
    CString description;
    int key = 0;
    // The row in control coordinates as last drawn: where it is hit.
    RECT rect {};
};

}
