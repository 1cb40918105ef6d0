/*
 * Supplies the default answer to window messages and the helpers behind it: frame geometry, size
 * limits, text, background fill and system commands. One message often leads to the next: a
 * changed position is turned into WM_MOVE and WM_SIZE, a press on the caption into WM_SYSCOMMAND
 * and a move loop, Alt+F4 into SC_CLOSE, WM_CLOSE and destruction. Context menu, wheel, cursor and
 * mouse activation messages of a child are offered to its parent. Window objects are found and
 * used under the manager's lock.
 */
#include "platform/window/WindowManager.h"

#include "platform/window/WindowDC.h"

#include <algorithm>

namespace platform::window {

// Both callers here hold the manager's lock. Null text is stored as empty, and a window without a
// native one only keeps the text.
void SetTextOf(Window* window, LPCWSTR text)
{
    window->text = text ? text : L"";
    if (window->native)
        WindowManager::Get().GetDisplay().SetNativeWindowTitle(window->native, window->text.c_str());
}

// The defaults are filled in first, so the window's WM_GETMINMAXINFO handler sees them and changes
// only what it wants; a minimum of 0 means no least size.
MINMAXINFO QueryMinMaxInfo(HWND window)
{
    MINMAXINFO info {};
    info.ptMaxSize = { GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED) };
    info.ptMinTrackSize = { 0, 0 };
    info.ptMaxTrackSize = { GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN) };
    Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

}

using namespace platform::window;

namespace {

// The point of a context menu asked for from the keyboard.
constexpr LPARAM kContextMenuFromKeyboard = -1;

// Shrinks the window rectangle in place to the client rectangle. The message carries that
// rectangle either bare or as the first of rgrc, whose other entries are left alone.
LRESULT CalcSize(HWND handle, WPARAM calcValidRects, LPARAM lParam)
{
    if (!lParam)
        return 0;
    RECT* rect
        = calcValidRects ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window)
        return 0;
    if (window->style & WS_MINIMIZE) {
        rect->right = rect->left;
        rect->bottom = rect->top;
        return 0;
    }
    RECT insets = FrameInsets(window->style, window->exStyle);
    rect->left += insets.left;
    rect->top += insets.top;
    // With insets of 8 on each side, 100 to 500 becomes 108 to 492, while 100 to 110 would end at
    // 102, before its start, and is held at 108 with no width.
    rect->right = std::max(rect->left, rect->right - insets.right);
    rect->bottom = std::max(rect->top, rect->bottom - insets.bottom);
    return 0;
}

LRESULT HitTest(HWND handle, LPARAM lParam)
{
    POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window)
        return HTNOWHERE;
    RECT outer = ScreenWindowRect(window);
    if (!PtInRect(&outer, point))
        return HTNOWHERE;
    RECT client = ScreenClientRect(window);
    if (PtInRect(&client, point))
        return HTCLIENT;
    // WS_CAPTION is two bits, one of them WS_BORDER, so both are compared. With a client top of
    // 130 and a caption height of 23, y from 107 to 129 is caption.
    if ((window->style & WS_CAPTION) == WS_CAPTION && point.y < client.top
        && point.y >= client.top - GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    return HTBORDER;
}

void LimitSize(HWND handle, WINDOWPOS* position)
{
    DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
    if (!position || (position->flags & SWP_NOSIZE) || (style & WS_MINIMIZE) || !(style & (WS_THICKFRAME | WS_CAPTION)))
        return;
    const MINMAXINFO info = QueryMinMaxInfo(handle);
    // The upper bound is raised to the minimum when a handler set it lower, since clamp needs
    // ordered bounds: with minimum 200 and maximum 100, the width becomes 200.
    position->cx
        = std::clamp<int>(position->cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    position->cy
        = std::clamp<int>(position->cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

void ReportPosition(HWND handle, const WINDOWPOS* position)
{
    if (!position)
        return;
    RECT client {};
    WPARAM sizeType = SIZE_RESTORED;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window)
            return;
        // Copied so that the messages below go out after the lock is released.
        client = window->client;
        if (window->style & WS_MINIMIZE)
            sizeType = SIZE_MINIMIZED;
        else if (window->style & WS_MAXIMIZE)
            sizeType = SIZE_MAXIMIZED;
    }
    // A frame change can move or size the client area while the window rectangle stays, so it
    // sends both messages despite the SWP_NO flags.
    bool frame = position->flags & SWP_FRAMECHANGED;
    if (!(position->flags & SWP_NOMOVE) || frame)
        Send(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if (!(position->flags & SWP_NOSIZE) || frame) {
        Send(handle, WM_SIZE, sizeType,
            MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    }
}

LRESULT EraseBackground(HWND handle, HDC dc)
{
    HBRUSH brush = nullptr;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window || !window->windowClass)
            return 0;
        brush = window->windowClass->background;
    }
    // A system colour given as index + 1 is filled here; other brushes belong to the drawing layer.
    auto index = reinterpret_cast<UINT_PTR>(brush);
    // Values 1 to 31 are colours 0 to 30, since 0 must stay free to mean no brush; returning 0
    // tells the sender that the background is not erased.
    if (!brush || index > 31)
        return 0;
    platform::WindowDCInfo info;
    if (!platform::QueryWindowDC(dc, &info) || !info.surface.pixels)
        return 0;
    COLORREF color = GetSysColor(static_cast<int>(index - 1));
    // COLORREF has red in the low byte, the surface blue: 0x00112233 becomes 0xFF332211, opaque.
    DWORD pixel = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    const RECT surface { 0, 0, info.surface.width, info.surface.height };
    // Visible areas are moved by the DC's origin onto the surface and cut to it, so that the fill
    // stays inside its pixels.
    for (RECT area : info.visible) {
        OffsetRect(&area, info.origin.x, info.origin.y);
        if (!IntersectRect(&area, &area, &surface))
            continue;
        for (int y = area.top; y < area.bottom; ++y) {
            auto* row = reinterpret_cast<DWORD*>(info.surface.pixels + static_cast<size_t>(y) * info.surface.stride);
            std::fill(row + area.left, row + area.right, pixel);
        }
    }
    return 1;
}

}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& manager = WindowManager::Get();
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto lock = LockManager();
        // A name that is an integer resource is no pointer to text and must not be read as one.
        if (Window* window = manager.Find(handle);
            window && create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            SetTextOf(window, create->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE:
        return CalcSize(handle, wParam, lParam);
    case WM_NCHITTEST:
        return HitTest(handle, lParam);
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_WINDOWPOSCHANGING:
        LimitSize(handle, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        ReportPosition(handle, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_SETTEXT: {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return FALSE;
        SetTextOf(window, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return 0;
        // wParam counts the null: room for 4 gives "Hel" from "Hello" and returns 3. Zero was
        // turned away above, so the subtraction cannot wrap.
        size_t count = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(window->text.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_PAINT: {
        // Beginning and ending a paint validates the window; otherwise WM_PAINT would keep coming.
        PAINTSTRUCT paint;
        if (BeginPaint(handle, &paint))
            EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(handle, reinterpret_cast<HDC>(wParam));
    case WM_SYSKEYDOWN:
        // Alt+F4 goes to the top-level window even when a child has the focus, and is posted so
        // that this key message ends before the window is closed.
        if (wParam == VK_F4 && (HIWORD(static_cast<DWORD_PTR>(lParam)) & KF_ALTDOWN))
            Post(GetAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            Send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), kContextMenuFromKeyboard);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_APPS)
            Send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), kContextMenuFromKeyboard);
        return 0;
    case WM_RBUTTONUP: {
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ClientToScreen(handle, &point);
        Send(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    }
    case WM_CONTEXTMENU: {
        DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
        // Each default handler passes it one parent up, with wParam still naming the first window,
        // until one handles it or a window without WS_CHILD is reached.
        if (style & WS_CHILD)
            Send(GetParent(handle), message, wParam, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits may carry a hit-test code: SC_MOVE | HTCAPTION is 0xF012, which is
        // masked to 0xF010 here and gives 2 for the move loop's test.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Send(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(handle, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        case SC_MOVE: {
            POINT start { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            RunMoveLoop(handle, start, (wParam & 0x000F) == HTCAPTION);
            break;
        }
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTCAPTION))
            Send(GetAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return 0;
    case WM_ACTIVATE:
        // Activation that moved on while this message ran is not taken back through the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && GetActiveWindow() == handle)
            SetFocus(handle);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEACTIVATE: {
        DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
        if (style & WS_CHILD) {
            if (LRESULT result = Send(GetParent(handle), WM_MOUSEACTIVATE, wParam, lParam))
                return result;
        }
        return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
        DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
        // The parent is asked first and its TRUE ends the matter, so it can override the child's
        // cursor.
        if ((style & WS_CHILD) && Send(GetParent(handle), WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT) {
            if (auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(handle, GCLP_HCURSOR))) {
                SetCursor(cursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEWHEEL: {
        DWORD style = static_cast<DWORD>(GetWindowLongW(handle, GWL_STYLE));
        if (style & WS_CHILD)
            return Send(GetParent(handle), message, wParam, lParam);
        return 0;
    }
    case WM_CANCELMODE:
        if (GetCapture() == handle)
            ReleaseCapture();
        return 0;
    case WM_SETICON:
    case WM_GETICON: {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return 0;
        // Both messages return the icon held before the call, and only WM_SETICON replaces it. The
        // old icon is handed back, not destroyed. A wParam other than 1 means the small icon.
        HICON& slot = wParam == 1 ? window->bigIcon : window->smallIcon;
        HICON old = slot;
        if (message == WM_SETICON)
            slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        return 0;
    }
}
