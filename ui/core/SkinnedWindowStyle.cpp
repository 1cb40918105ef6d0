/*
 * Applies the skinned style to an existing window and clips it to a rounded shape.
 */
#include "ui/core/SkinnedWindowStyle.h"

#include "platform/gdi/Gdi.h"

namespace DUI {

void ApplySkinnedWindowStyle(HWND window, bool toolWindow)
{
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(SkinnedWindowStyle(style)));
    // The extended style is replaced, not merged, so bits set earlier are lost.
    if (toolWindow)
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void SetRoundWindowRegion(HWND window, int corner)
{
    RECT bounds {};
    ::GetWindowRect(window, &bounds);
    // Window regions are measured from the window's own corner, hence 0, 0.
    HRGN region = ::CreateRoundRectRgn(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, corner, corner);
    ::SetWindowRgn(window, region, TRUE);
}

}
