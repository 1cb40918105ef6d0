#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One button of the report-rate selector.
struct VELORA_API ReportItem {
    CString text;
    // The application's value for the button (its rate code).
    int keyValue = 0;
    // Kept for the application; the selector does not use it.
    int extraValue = 0;
    // Control-local, written by the drawing and used for hit tests; empty until drawn.
    RECT button {};
};

}
