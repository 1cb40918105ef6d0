#pragma once

// Destroys every window the calling thread still owns. A test that stops at a failed assertion
// leaves its windows behind, often with the objects behind their procedures already gone: the
// windows are destroyed without calling those procedures, so that they neither keep the display
// from being replaced nor run into freed objects. A fixture destroys the windows of its own
// members first, the usual way.
#include "platform/base/Thread.h"
#include "platform/window/WinUser.h"

namespace testing_support {

inline BOOL SilenceWindow(HWND window, LPARAM)
{
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    return TRUE;
}

inline void DestroyThreadWindows()
{
    // All first: destroying a window also destroys the windows it owns.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) {
            SilenceWindow(window, 0);
            EnumChildWindows(window, SilenceWindow, 0);
            return TRUE;
        },
        0);
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) {
            DestroyWindow(window);
            return TRUE;
        },
        0);
    MSG message;
    for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}

}
