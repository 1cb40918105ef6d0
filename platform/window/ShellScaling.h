#pragma once

// The monitor DPI query of the shell's scaling API ("Shcore.dll"), which programs look up at run time.
#include "platform/base/WinTypes.h"

enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2 };

// The effective DPI is the display's scale whether or not the process is DPI aware, so that a program can
// choose awareness from it. The angular and raw DPI, which need the panel's physical size, fail with
// E_INVALIDARG, as do an unknown monitor and null outputs.
extern "C" HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY);
