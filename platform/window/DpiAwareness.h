#pragma once

// Process DPI awareness.
#include "platform/base/WinTypes.h"

BOOL SetProcessDPIAware();
BOOL IsProcessDPIAware();

namespace platform {
// The DPI the process's drawing is measured in: the display's once the process is DPI aware, 96 before.
int ProcessDpi();
}
