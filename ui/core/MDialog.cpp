#include "ui/core/MDialog.h"

#include "ui/core/MAirBladder.h"
#include "ui/core/MControl.h"
#include "ui/core/SkinnedWindowStyle.h"

#include "platform/window/Messages.h"

namespace DUI {

namespace {

    constexpr int SignedLow(LPARAM value) { return static_cast<short>(value & 0xFFFF); }
    constexpr int SignedHigh(LPARAM value) { return static_cast<short>((value >> 16) & 0xFFFF); }

    enum DialogResult : UINT { ResultOK = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

}

MDialog::MDialog() = default;

MDialog::~MDialog() = default;

const wchar_t* MDialog::GetClassNameW() { return L"MDialog"; }

LRESULT MDialog::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MDialog::OnControlUpdate(CRect rect, int flag, MControl* control)
{
    return m_paintManager.OnControlUpdate(rect, flag, control);
}

LRESULT MDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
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

int MDialog::PreTranslateMessage(MSG* message) { return m_paintManager.PreTranslateMessage(message) ? 1 : 0; }

int MDialog::OnInitDialog()
{
    m_paintManager.Init(m_hWnd, this);
    if (HasWindow())
        GetClientRect(&m_clientRect);
    InitUI(m_clientRect);
    return 1;
}

void MDialog::OnDestroyMessage(HWND window)
{
    if (window && window == m_paintManager.GetPaintWnd())
        m_paintManager.DestroyData();
    PostNcDestroy();
}

POINT MDialog::GetAirBladderPoint(MControl* control, UINT type)
{
    POINT point { 0, 0 };
    if (!control)
        return point;
    CRect rect = control->GetRect();
    point.y = rect.bottom;
    if (type == 1)
        point.x = rect.left + (rect.right - rect.left) / 2;
    else if (type == 2)
        point.x = rect.right;
    else
        point.x = rect.left;
    ClientToScreen(&point);
    return point;
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

void MDialog::OnMaximize() { ShowWindow(HasWindow() && ::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE); }

void MDialog::InitUI(CRect) { }

void MDialog::UISize(CRect) { }

LRESULT MDialog::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam)
{
    if (HasWindow())
        PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

int MDialog::OnCreate(CREATESTRUCTW* create)
{
    // No caption or sizing frame: the skin draws both.
    DWORD style = SkinnedWindowStyle(GetStyle());
    if (HasWindow())
        ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    if (create)
        create->style = static_cast<LONG>(style);
    return 1;
}

int MDialog::OnSize(UINT type, int, int)
{
    if (!HasWindow() || type != SIZE_MINIMIZED)
        SetupBackTranslucent();
    if (HasWindow())
        GetClientRect(&m_clientRect);
    if (m_clientRect.Width() > 1 && m_clientRect.Height() > 1) {
        UISize(m_clientRect);
        m_paintManager.SetCaptionRect(m_clientRect);
    }
    InvalidateRect(m_clientRect, FALSE);
    return 0;
}

int MDialog::OnMouseMove(UINT, CPoint) { return 0; }
int MDialog::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MDialog::OnMouseHover(WPARAM, LPARAM) { return 0; }
int MDialog::OnMouseWheel(UINT, short, CPoint) { return 0; }
int MDialog::OnLButtonDown(UINT, CPoint) { return 0; }
int MDialog::OnLButtonUp(UINT, CPoint) { return 0; }
int MDialog::OnLButtonDblClk(UINT, CPoint) { return 0; }
int MDialog::OnRButtonDown(UINT, CPoint) { return 0; }
int MDialog::OnRButtonUp(UINT, CPoint) { return 0; }
int MDialog::OnRButtonDblClk(UINT, CPoint) { return 0; }
int MDialog::OnKeyDown(UINT, UINT, UINT) { return 0; }
int MDialog::OnNcHitTest(CPoint) { return 0; }
int MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MDialog::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }
int MDialog::OnNcActivate(int) { return 0; }
int MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
int MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(UINT) { }
int MDialog::OnNcPaint() { return 0; }
int MDialog::OnClose() { return 1; }
int MDialog::OnDestroy() { return 0; }
int MDialog::PostNcDestroy() { return 0; }

void MDialog::DoOK() { PostClose(ResultOK); }
void MDialog::DoCancel() { PostClose(ResultCancel); }
// The same code as Cancel: callers cannot tell a close from a cancel.
void MDialog::DoClose() { PostClose(ResultCancel); }
void MDialog::DoYes() { PostClose(ResultYes); }
void MDialog::DoNo() { PostClose(ResultNo); }

void MDialog::PostClose(UINT code)
{
    if (HasWindow())
        PostMessageW(WM_USERCLOSEWINDOW, code, 0);
}

bool MDialog::HasWindow() const { return m_hWnd && m_hWnd != reinterpret_cast<HWND>(-1); }

MControl* MDialog::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return m_paintManager.CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MDialog::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return m_paintManager.CreateControl(1, this, className, id, rect, title, a, b);
}

MControl* MDialog::GetControl(UINT id) { return m_paintManager.GetControl(id); }

std::vector<MControl*>* MDialog::GetControls() { return m_paintManager.GetControls(); }

void MDialog::SetFocusControl(MControl* control)
{
    MControl* old = m_paintManager.GetFocusControl();
    if (old == control)
        return;
    if (old)
        old->SetControlFocus(0);
    if (control)
        control->SetControlFocus(1);
    m_paintManager.SetFocusControlPointer(control);
}

int MDialog::LoadBKImage(CString file) { return m_paintManager.LoadBKImage(file); }

int MDialog::LoadBKImage(UINT resourceId, CString resourceType)
{
    return m_paintManager.LoadBKImage(resourceId, resourceType);
}

void MDialog::SetBackMode(enumBackMode mode, int corner) { m_paintManager.SetBackMode(mode, corner); }
void MDialog::SetScrollResID(UINT vertical, UINT horizontal) { m_paintManager.SetScrollResID(vertical, horizontal); }
void MDialog::SetLayeredWindow(int layered) { m_paintManager.SetLayeredWindow(layered); }
void MDialog::EnableWndDrag(int enable) { m_paintManager.EnableWndDrag(enable); }
void MDialog::SetCaptionRect(CRect rect) { m_paintManager.SetCaptionRect(rect); }
void MDialog::SetMTimer(UINT milliseconds) { m_paintManager.SetMTimer(milliseconds); }
void MDialog::KillMTimer(UINT id) { m_paintManager.CMTimer::KillTimer(id); }

void MDialog::SetMessage(CString text, CRect rect, int fontSize) { m_paintManager.SetMessage(text, rect, fontSize); }

void MDialog::SetProgress(int target, CString text, CRect rect) { m_paintManager.SetProgress(target, text, rect); }

void MDialog::SetTooltip(CString text, CRect rect) { m_paintManager.SetTooltip(text, rect); }
void MDialog::ClearTooltip() { m_paintManager.ClearTooltip(); }

int MDialog::SetAirBladderMsg(const wchar_t* text, POINT point, AIRBLADDER_TYPE type)
{
    if (point.x == 0 || point.y == 0)
        return 0;
    constexpr AIRBLADDER_MODE ShowAtPoint = 3;
    m_paintManager.SetAirBladderMsg(text, point, type, ShowAtPoint);
    if (MAirBladder* balloon = m_paintManager.GetAirBladder())
        balloon->ShowWindow(SW_SHOW);
    return 1;
}

void MDialog::SetupBackTranslucent()
{
    if (m_opacity != 255) {
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(m_opacity), LWA_ALPHA);
    } else if (m_colorKey != 0xFFFFFF) {
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 255, LWA_COLORKEY);
    }
}

void MDialog::CreateShadow(int show, bool force) { m_paintManager.CreateShadow(show, force); }
int MDialog::SetSize(int size) { return m_paintManager.SetSize(size); }
int MDialog::SetSharpness(UINT sharpness) { return m_paintManager.SetSharpness(sharpness); }
int MDialog::SetDarkness(UINT darkness) { return m_paintManager.SetDarkness(darkness); }
int MDialog::SetPosition(int x, int y) { return m_paintManager.SetPosition(x, y); }
int MDialog::SetShadowColor(COLORREF color) { return m_paintManager.SetShadowColor(color); }
void MDialog::SetShadowShow(int show) { m_paintManager.SetShadowShow(show); }
void MDialog::SetShadowImage(const wchar_t* file, CRect corners) { m_paintManager.SetShadowImage(file, corners); }
void MDialog::SetShadowImage(UINT resourceId, CRect corners) { m_paintManager.SetShadowImage(resourceId, corners); }

}
