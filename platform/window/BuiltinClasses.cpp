#include "platform/window/EditControl.h"
#include "platform/window/WindowManager.h"

namespace platform::window {

// The built-in control classes exist so that they can be superclassed and created; the edit and
// tooltip controls give these procedures their behaviour, and until then they act as plain windows.
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return EditControl::Procedure(window, message, wParam, lParam);
}

LRESULT TooltipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

}
