#pragma once

#include "platform/base/WinTypes.h"

// Runs the colour dialog modally over owner, starting from color; the colour chosen with OK, or 0 for no
// change.
COLORREF ShowMousePaletteDlg(HWND owner, COLORREF color);
