/*
 * Turns window messages into calls of virtual handlers that do next to nothing until a derived
 * class overrides them. DispatchToHandlers unpacks the parameters, calls one handler and returns
 * an empty optional, so that the caller carries on with the message. Erasing and the close request
 * are the exceptions that return an answer, and the latter leads to a posted WM_CLOSE.
 */
#include "ui/core/MHandlerWindow.h"

#include "platform/window/Messages.h"

namespace DUI {

std::optional<LRESULT> MHandlerWindow::DispatchToHandlers(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each half goes through short because mouse coordinates can be negative, as with a captured
    // mouse: 0xFFF6 becomes -10, not 65526. For WM_SIZE the same halves are the width and height.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const auto flags = static_cast<UINT>(wParam);
    switch (message) {
    // A nonzero answer tells Windows the background is done, so it is not filled before painting,
    // which would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_USERCLOSEWINDOW:
        return OnUserCloseWindow(wParam, lParam);
    case WM_CREATE:
        // The handler's result is dropped, so an override cannot stop the creation by what it
        // returns.
        OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        OnSize(flags, point.x, point.y);
        break;
    case WM_SETFOCUS:
        // The other window is not passed on, here or for WM_KILLFOCUS, so an override must expect
        // null.
        OnSetFocus(nullptr);
        break;
    case WM_KILLFOCUS:
        OnKillFocus(nullptr);
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<int>(wParam));
        break;
    case WM_TIMER:
        // For WM_TIMER, wParam holds the timer's ID, so flags is that ID here.
        OnTimer(flags);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, point);
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, point);
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(wParam, lParam);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave(wParam, lParam);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Posting lets the current message finish before WM_CLOSE arrives. The result code stays in
// wParam, such as 2 for a cancel.
LRESULT MHandlerWindow::OnUserCloseWindow(WPARAM wParam, LPARAM lParam)
{
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

int MHandlerWindow::OnCreate(CREATESTRUCTW*) { return 0; }
int MHandlerWindow::OnSize(UINT, int, int) { return 0; }
int MHandlerWindow::OnMouseMove(UINT, CPoint) { return 0; }
int MHandlerWindow::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MHandlerWindow::OnMouseHover(WPARAM, LPARAM) { return 0; }
// DispatchToHandlers has no case for the wheel, so an override runs only where a window calls it
// itself. The same holds for OnKeyDown, OnNcHitTest and OnNcCalcSize.
int MHandlerWindow::OnMouseWheel(UINT, short, CPoint) { return 0; }
int MHandlerWindow::OnLButtonDown(UINT, CPoint) { return 0; }
int MHandlerWindow::OnLButtonUp(UINT, CPoint) { return 0; }
int MHandlerWindow::OnLButtonDblClk(UINT, CPoint) { return 0; }
int MHandlerWindow::OnRButtonDown(UINT, CPoint) { return 0; }
int MHandlerWindow::OnRButtonUp(UINT, CPoint) { return 0; }
int MHandlerWindow::OnRButtonDblClk(UINT, CPoint) { return 0; }
int MHandlerWindow::OnKeyDown(UINT, UINT, UINT) { return 0; }
int MHandlerWindow::OnNcHitTest(CPoint) { return 0; }
int MHandlerWindow::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MHandlerWindow::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }
int MHandlerWindow::OnNcActivate(int) { return 0; }
int MHandlerWindow::OnSetFocus(MWindow*) { return 0; }
int MHandlerWindow::OnKillFocus(MWindow*) { return 0; }
int MHandlerWindow::OnWindowPosChanging(WINDOWPOS*) { return 0; }
int MHandlerWindow::OnWindowPosChanged(WINDOWPOS*) { return 1; }
int MHandlerWindow::OnPaint() { return 0; }
void MHandlerWindow::OnTimer(UINT) { }
int MHandlerWindow::OnNcPaint() { return 0; }
int MHandlerWindow::OnClose() { return 1; }
int MHandlerWindow::OnDestroy() { return 0; }
int MHandlerWindow::PostNcDestroy() { return 0; }

}
