#pragma once

#include "platform/base/WinTypes.h"

// Shows a CUIMessageBox modally over owner and returns the button that closed it: 1 for the left
// (or only) button, 2 for the right one; a box closed from outside returns the close's code.
UINT ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, int type);
