#pragma once

// Process DPI awareness.
#include "platform/base/WinTypes.h"

BOOL SetProcessDPIAware();
BOOL IsProcessDPIAware();
