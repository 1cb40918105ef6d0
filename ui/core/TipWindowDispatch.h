#pragma once

// The message dispatch shared by the library's self-drawn pop-ups (the balloon, the loading window
// and the key tip): each message goes to its handler, whose result is ignored, and then on to the
// window's previous procedure; erasing and the private close message are answered at once.
#include "platform/base/Geometry.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"

#include <optional>

namespace DUI {

// Posted with a result code in wParam; the same number as the dialogs' close request.
constexpr UINT TipWindowCloseRequest = WM_USER + 66;

template <typename Window>
std::optional<LRESULT> DispatchTipWindowMessage(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const auto flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case TipWindowCloseRequest:
        return window.OnUserCloseWindow(wParam, lParam);
    case WM_CREATE:
        window.OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        window.OnDestroy();
        break;
    case WM_SIZE:
        window.OnSize(flags, point.x, point.y);
        break;
    case WM_SETFOCUS:
        window.OnSetFocus(nullptr);
        break;
    case WM_KILLFOCUS:
        window.OnKillFocus(nullptr);
        break;
    case WM_PAINT:
        window.OnPaint();
        break;
    case WM_CLOSE:
        window.OnClose();
        break;
    case WM_WINDOWPOSCHANGING:
        window.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        window.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCDESTROY:
        window.PostNcDestroy();
        break;
    case WM_NCACTIVATE:
        window.OnNcActivate(static_cast<int>(wParam));
        break;
    case WM_TIMER:
        window.OnTimer(flags);
        break;
    case WM_MOUSEMOVE:
        window.OnMouseMove(flags, point);
        break;
    case WM_LBUTTONDOWN:
        window.OnLButtonDown(flags, point);
        break;
    case WM_LBUTTONUP:
        window.OnLButtonUp(flags, point);
        break;
    case WM_LBUTTONDBLCLK:
        window.OnLButtonDblClk(flags, point);
        break;
    case WM_RBUTTONDOWN:
        window.OnRButtonDown(flags, point);
        break;
    case WM_RBUTTONUP:
        window.OnRButtonUp(flags, point);
        break;
    case WM_RBUTTONDBLCLK:
        window.OnRButtonDblClk(flags, point);
        break;
    case WM_MOUSEHOVER:
        window.OnMouseHover(wParam, lParam);
        break;
    case WM_MOUSELEAVE:
        window.OnMouseLeave(wParam, lParam);
        break;
    default:
        break;
    }
    return std::nullopt;
}

}
