#include "platform/window/EditControl.h"
#include "platform/window/WindowManager.h"

namespace platform::window {

// The built-in edit class exists so that it can be superclassed and created; the edit control gives
// this procedure its behaviour, and until then it acts as a plain window.
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return EditControl::Procedure(window, message, wParam, lParam);
}

}
