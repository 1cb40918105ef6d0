/*
 * Runs a popup from creation to closing on top of the painted window. OnCreate replaces the window
 * styles, OnInitDialog starts the paint manager and lets InitUI build the controls, and each size
 * change goes to UISize. Escape and loss of activation both end in a posted WM_CLOSE. Reports go
 * to the object given to SetParent, held as a plain pointer that must outlive its use here.
 */
#include "ui/core/MPopupWnd.h"

#include "ui/core/MControl.h"

#include "platform/window/Messages.h"

namespace DUI {

namespace {

    // No size, no move, no activation, frame changed, no owner z-order change.
    constexpr UINT OnTopWithoutActivation = 0x433;

}

// The key differs from 0xFFFFFF, so SetupBackTranslucent applies it while the opacity stays at
// 255.
MPopupWnd::MPopupWnd()
    : MPaintedWindow(0xF1F1F1)
{
}

MPopupWnd::~MPopupWnd() = default;

LRESULT MPopupWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word of lParam is the repeat count, the high word the key flags. A key that
    // OnKeyDown consumes reaches neither the handlers nor the paint manager.
    if (message == WM_KEYDOWN
        && OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), static_cast<UINT>(lParam >> 16)))
        return 0;
    return MPaintedWindow::OnWindowMessage(message, wParam, lParam);
}

int MPopupWnd::PreTranslateMessage(MSG*) { return 0; }

int MPopupWnd::OnInitDialog()
{
    // Must come before InitUI, whose controls are created through this paint manager.
    m_paintManager.Init(m_hWnd, this);
    m_paintManager.EnableWndDrag(0);
    CRect client;
    if (HasWindow())
        GetClientRect(&client);
    InitUI(client);
    return 1;
}

MObject* MPopupWnd::GetParent() { return m_parent; }

void MPopupWnd::CloseWindow()
{
    // Posted rather than sent, so the handler that asked for the close finishes before the window
    // goes.
    if (HasWindow())
        PostMessageW(WM_CLOSE, 0, 0);
}

int MPopupWnd::OnCreate(CREATESTRUCTW* create)
{
    // Clears the bits 0x00C40000, sets 0x06000008 and keeps the others.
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

int MPopupWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (key != VK_ESCAPE)
        return 0;
    CloseWindow();
    return 1;
}

int MPopupWnd::OnNcActivate(int active)
{
    // The 1 below lets the change of activation go ahead.
    if (!active && HasWindow())
        PostMessageW(WM_CLOSE, 0, 0);
    return 1;
}

int MPopupWnd::OnWindowPosChanged(WINDOWPOS* position)
{
    // SetWindowPos below can bring this notification back before it returns; the flag turns that
    // nested call away at once.
    if (m_placing || !position || !HasWindow())
        return 1;
    m_placing = true;
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, OnTopWithoutActivation);
    // Each value travels as 16 bits, so an x of -10 is sent as 0xFFF6 and does not spill into the
    // half that holds y.
    SendMessageW(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(position->x), static_cast<WORD>(position->y)));
    SendMessageW(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(position->cx), static_cast<WORD>(position->cy)));
    OnSize(0, position->cx, position->cy);
    m_placing = false;
    return 1;
}

int MPopupWnd::SendMessageToParent(UINT code, WPARAM wParam, LPARAM lParam)
{
    // A null parent, or one that is not a control, gives 0 and the report goes nowhere.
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
    // Region coordinates count from the window's own corner, hence 0, 0. Once SetWindowRgn
    // succeeds the system owns the region, so it must not be deleted here.
    HRGN region = ::CreateRoundRectRgn(0, 0, window.Width(), window.Height(), corner, corner);
    ::SetWindowRgn(m_hWnd, region, TRUE);
}

bool MPopupWnd::HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

void MPopupWnd::SetParent(MObject* parent) { m_parent = parent; }

}
