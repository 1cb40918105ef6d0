#pragma once

// Device contexts of windows as the window core hands them out (GetDC, GetWindowDC, BeginPaint).
// The drawing layer binds its own context to such a DC on first use through QueryWindowDC, and
// learns of its release through the hook, so that the window core needs no drawing code.
#include "platform/base/WinTypes.h"
#include "platform/window/Display.h"

namespace platform {

struct WindowDCInfo {
    HWND window;
    // The top-level window's pixels, which child windows share.
    Framebuffer surface;
    // Where the DC's (0, 0) lies in the surface: the client or window origin.
    POINT origin;
    // What the DC may draw on, in DC coordinates: the visible part, or the update area of BeginPaint.
    RECT clip;
};

// False when the handle is not a live window DC.
bool QueryWindowDC(HDC dc, WindowDCInfo* info);

using WindowDCReleaseHook = void (*)(HDC dc);
// One hook for the process, set by the drawing layer; called before a window DC goes away.
void SetWindowDCReleaseHook(WindowDCReleaseHook hook);

}
