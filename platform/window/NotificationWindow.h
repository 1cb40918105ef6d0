#pragma once

// Desktops show passing notices (a value that has just changed, say) as windows of their own kind: kept
// above the others, left where the program places them, never focused. Windows has no such kind; a
// program marks a top-level window as one, best before showing it.
#include "platform/base/WinTypes.h"

// The window also gets WS_EX_NOACTIVATE: showing or clicking it leaves the activation where it is. FALSE
// with ERROR_INVALID_WINDOW_HANDLE for no window, ERROR_INVALID_PARAMETER for a child window and
// ERROR_NOT_SUPPORTED when the display has no notice windows.
BOOL MarkNotificationWindow(HWND window);
