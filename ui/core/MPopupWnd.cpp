#include "ui/core/MPopupWnd.h"

#include "ui/core/MControl.h"
#include "ui/core/MDialog.h"

#include "platform/window/Messages.h"

namespace DUI {

namespace {

    constexpr int SignedLow(LPARAM value) { return static_cast<short>(value & 0xFFFF); }
    constexpr int SignedHigh(LPARAM value) { return static_cast<short>((value >> 16) & 0xFFFF); }
    // No size, no move, no activation, frame changed, no owner z-order change.
    constexpr UINT OnTopWithoutActivation = 0x433;

}

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() = default;

LRESULT MPopupWnd::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MPopupWnd::OnControlUpdate(CRect rect, int flag, MControl* control)
{
    return m_paintManager.OnControlUpdate(rect, flag, control);
}

LRESULT MPopupWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint point(SignedLow(lParam), SignedHigh(lParam));
    switch (message) {
    case WM_CREATE:
        OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), point.x, point.y);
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
        OnTimer(static_cast<UINT>(wParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), point);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), point);
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), point);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), point);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), point);
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(static_cast<UINT>(wParam), point);
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(wParam, lParam);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave(wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>(lParam >> 16)))
            return 0;
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_USERCLOSEWINDOW:
        return OnUserCloseWindow(wParam, lParam);
    default:
        break;
    }
    if (LRESULT result = m_paintManager.OnWindowMessage(message, wParam, lParam))
        return result;
    return MWindow::OnWindowMessage(message, wParam, lParam);
}

int MPopupWnd::PreTranslateMessage(MSG*) { return 0; }

int MPopupWnd::OnInitDialog()
{
    m_paintManager.Init(m_hWnd, this);
    m_paintManager.EnableWndDrag(0);
    CRect client;
    if (HasWindow())
        GetClientRect(&client);
    InitUI(client);
    return 1;
}

void MPopupWnd::OnDestroyMessage(HWND window)
{
    if (window && window == m_paintManager.GetPaintWnd())
        m_paintManager.DestroyData();
    PostNcDestroy();
}

MObject* MPopupWnd::GetParent() { return m_parent; }
void MPopupWnd::InitUI(CRect) { }
void MPopupWnd::UISize(CRect) { }
LRESULT MPopupWnd::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MPopupWnd::OnUserCloseWindow(WPARAM wParam, LPARAM lParam)
{
    if (HasWindow())
        PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

void MPopupWnd::CloseWindow()
{
    if (HasWindow())
        PostMessageW(WM_CLOSE, 0, 0);
}

int MPopupWnd::OnCreate(CREATESTRUCTW* create)
{
    DWORD style = (GetStyle() & 0xFF3BFFFF) | 0x06000008;
    if (HasWindow()) {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
        ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    }
    if (create) {
        create->style = static_cast<LONG>(style);
        create->dwExStyle = WS_EX_TOOLWINDOW;
    }
    return 1;
}

int MPopupWnd::OnSize(UINT, int, int)
{
    CRect client;
    if (HasWindow())
        GetClientRect(&client);
    UISize(client);
    InvalidateRect(client, FALSE);
    return 0;
}

int MPopupWnd::OnMouseMove(UINT, CPoint) { return 0; }
int MPopupWnd::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MPopupWnd::OnMouseHover(WPARAM, LPARAM) { return 0; }
int MPopupWnd::OnMouseWheel(UINT, short, CPoint) { return 0; }
int MPopupWnd::OnLButtonDown(UINT, CPoint) { return 0; }
int MPopupWnd::OnLButtonUp(UINT, CPoint) { return 0; }
int MPopupWnd::OnLButtonDblClk(UINT, CPoint) { return 0; }
int MPopupWnd::OnRButtonDown(UINT, CPoint) { return 0; }
int MPopupWnd::OnRButtonUp(UINT, CPoint) { return 0; }
int MPopupWnd::OnRButtonDblClk(UINT, CPoint) { return 0; }

int MPopupWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (key != VK_ESCAPE)
        return 0;
    CloseWindow();
    return 1;
}

int MPopupWnd::OnNcHitTest(CPoint) { return 0; }
int MPopupWnd::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MPopupWnd::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }

int MPopupWnd::OnNcActivate(int active)
{
    if (!active && HasWindow())
        PostMessageW(WM_CLOSE, 0, 0);
    return 1;
}

int MPopupWnd::OnWindowPosChanging(WINDOWPOS*) { return 0; }

int MPopupWnd::OnWindowPosChanged(WINDOWPOS* position)
{
    if (m_placing || !position || !HasWindow())
        return 1;
    m_placing = true;
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, OnTopWithoutActivation);
    SendMessageW(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(position->x), static_cast<WORD>(position->y)));
    SendMessageW(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(position->cx), static_cast<WORD>(position->cy)));
    OnSize(0, position->cx, position->cy);
    m_placing = false;
    return 1;
}

int MPopupWnd::OnPaint() { return 0; }
void MPopupWnd::OnTimer(UINT) { }
int MPopupWnd::OnNcPaint() { return 0; }
int MPopupWnd::OnClose() { return 1; }
int MPopupWnd::PostNcDestroy() { return 0; }
int MPopupWnd::OnDestroy() { return 0; }

MControl* MPopupWnd::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return m_paintManager.CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MPopupWnd::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return m_paintManager.CreateControl(1, this, className, id, rect, title, a, b);
}

MControl* MPopupWnd::GetControl(UINT id) { return m_paintManager.GetControl(id); }

int MPopupWnd::LoadBKImage(CString file) { return m_paintManager.LoadBKImage(file); }

int MPopupWnd::LoadBKImage(UINT resourceId, CString resourceType)
{
    return m_paintManager.LoadBKImage(resourceId, resourceType);
}

void MPopupWnd::SetBackMode(enumBackMode mode, int corner) { m_paintManager.SetBackMode(mode, corner); }
void MPopupWnd::SetScrollResID(UINT vertical, UINT horizontal) { m_paintManager.SetScrollResID(vertical, horizontal); }
void MPopupWnd::SetLayeredWindow(int layered) { m_paintManager.SetLayeredWindow(layered); }

void MPopupWnd::SetupBackTranslucent()
{
    if (m_opacity != 255) {
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(m_opacity), LWA_ALPHA);
    } else if (m_colorKey != 0xFFFFFF) {
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 255, LWA_COLORKEY);
    }
}

int MPopupWnd::SendMessageToParent(UINT code, WPARAM wParam, LPARAM lParam)
{
    auto* control = dynamic_cast<MControl*>(m_parent);
    if (!control)
        return 0;
    return static_cast<int>(control->OnMessage(0, code, wParam, lParam));
}

void MPopupWnd::SetupRegion(int corner)
{
    if (!HasWindow())
        return;
    CRect window;
    GetWindowRect(&window);
    HRGN region = ::CreateRoundRectRgn(0, 0, window.Width(), window.Height(), corner, corner);
    ::SetWindowRgn(m_hWnd, region, TRUE);
}

bool MPopupWnd::HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

}
