/*
 * Joins a dialog's window to its paint manager. OnInitDialog ties the two together and builds the
 * controls, OnSize lays them out again, and the Do methods end the dialog by posting a result
 * code. Many of the other methods hand their arguments straight to the manager, while the client
 * rectangle and the tooltip's control ID are kept here.
 */
#include "ui/core/MDialog.h"

#include "ui/core/MAirBladder.h"
#include "ui/core/MControl.h"
#include "ui/core/SkinnedWindowStyle.h"

#include "platform/window/Messages.h"

namespace DUI {

namespace {

    // The same values as IDOK, IDCANCEL, IDYES and IDNO in Windows, so a result reads like that of
    // a message box.
    enum DialogResult : UINT { ResultOK = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

}

// No colour key: only a derived dialog makes itself translucent.
MDialog::MDialog()
    : MPaintedWindow(0xFFFFFF)
{
}

MDialog::~MDialog() = default;

const wchar_t* MDialog::GetClassNameW() { return L"MDialog"; }

LRESULT MDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063 still
    // matches SC_CLOSE, 0xF060. Returning here keeps the command from the default handling, and
    // OnSystemClose decides what happens.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        OnSystemClose();
        return 0;
    }
    return MPaintedWindow::OnWindowMessage(message, wParam, lParam);
}

void MDialog::OnSystemClose() { DoCancel(); }

int MDialog::PreTranslateMessage(MSG* message) { return m_paintManager.PreTranslateMessage(message) ? 1 : 0; }

// The manager gets the window handle before InitUI runs, and the client rectangle is read first
// because InitUI is given it.
int MDialog::OnInitDialog()
{
    m_paintManager.Init(m_hWnd, this);
    if (HasWindow())
        GetClientRect(&m_clientRect);
    InitUI(m_clientRect);
    return 1;
}

// Gives a screen point on the control's bottom edge: the middle for type 1, the right end for type
// 2, else the left end. For a control from x 100 to 180 these are 140, 180 and 100 before the
// change to screen coordinates. A null control gives (0, 0), which SetAirBladderMsg turns down.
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

// Works as a toggle: a window already maximized is restored.
void MDialog::OnMaximize() { ShowWindow(HasWindow() && ::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE); }

int MDialog::OnCreate(CREATESTRUCTW* create)
{
    // No caption or sizing frame: the skin draws both.
    DWORD style = SkinnedWindowStyle(GetStyle());
    // The style goes both to the live window and into the create structure, so later readers of
    // either see the same one.
    if (HasWindow())
        ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    if (create)
        create->style = static_cast<LONG>(style);
    return 1;
}

// The width and height passed in are ignored; the client rectangle is read from the window
// instead.
int MDialog::OnSize(UINT type, int, int)
{
    if (!HasWindow() || type != SIZE_MINIMIZED)
        SetupBackTranslucent();
    if (HasWindow())
        GetClientRect(&m_clientRect);
    // A client area of one pixel or less, as when minimized, is not laid out, so the controls keep
    // their last places. Otherwise the caption area becomes the whole client area again, over one
    // given through SetCaptionRect.
    if (m_clientRect.Width() > 1 && m_clientRect.Height() > 1) {
        UISize(m_clientRect);
        m_paintManager.SetCaptionRect(m_clientRect);
    }
    InvalidateRect(m_clientRect, FALSE);
    return 0;
}

int MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }

void MDialog::DoOK() { PostClose(ResultOK); }
void MDialog::DoCancel() { PostClose(ResultCancel); }
// The same code as Cancel: callers cannot tell a close from a cancel.
void MDialog::DoClose() { PostClose(ResultCancel); }
void MDialog::DoYes() { PostClose(ResultYes); }
void MDialog::DoNo() { PostClose(ResultNo); }

// Posted rather than sent, so the handler that asked for the close can return first. DoYes, for
// example, posts 6, which OnUserCloseWindow passes on in WM_CLOSE.
void MDialog::PostClose(UINT code)
{
    if (HasWindow())
        PostMessageW(WM_USERCLOSEWINDOW, code, 0);
}

// A handle of -1 counts as no window, just like null.
bool MDialog::HasWindow() const { return m_hWnd && m_hWnd != reinterpret_cast<HWND>(-1); }

std::vector<MControl*>* MDialog::GetControls() { return m_paintManager.GetControls(); }

// Null takes the focus away from the current control. The manager is told last, so during both
// SetControlFocus calls it still names the old one.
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

void MDialog::EnableWndDrag(int enable) { m_paintManager.EnableWndDrag(enable); }
void MDialog::SetCaptionRect(CRect rect) { m_paintManager.SetCaptionRect(rect); }
void MDialog::SetMTimer(UINT milliseconds) { m_paintManager.SetMTimer(milliseconds); }
// The qualified name picks the KillTimer of the CMTimer base and no other of that name.
void MDialog::KillMTimer(UINT id) { m_paintManager.CMTimer::KillTimer(id); }

void MDialog::SetMessage(CString text, CRect rect, int fontSize) { m_paintManager.SetMessage(text, rect, fontSize); }

void MDialog::SetProgress(int target, CString text, CRect rect) { m_paintManager.SetProgress(target, text, rect); }

void MDialog::SetTooltip(CString text, CRect rect) { m_paintManager.SetTooltip(text, rect); }
void MDialog::ClearTooltip() { m_paintManager.ClearTooltip(); }

// A coordinate of 0 in either direction counts as no point, and the call returns 0 without showing
// anything.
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

void MDialog::CreateShadow(int show, bool force) { m_paintManager.CreateShadow(show, force); }
int MDialog::SetSize(int size) { return m_paintManager.SetSize(size); }
int MDialog::SetSharpness(UINT sharpness) { return m_paintManager.SetSharpness(sharpness); }
int MDialog::SetDarkness(UINT darkness) { return m_paintManager.SetDarkness(darkness); }
int MDialog::SetPosition(int x, int y) { return m_paintManager.SetPosition(x, y); }
int MDialog::SetShadowColor(COLORREF color) { return m_paintManager.SetShadowColor(color); }
void MDialog::SetShadowShow(int show) { m_paintManager.SetShadowShow(show); }
void MDialog::SetShadowImage(const wchar_t* file, CRect corners) { m_paintManager.SetShadowImage(file, corners); }
void MDialog::SetShadowImage(UINT resourceId, CRect corners) { m_paintManager.SetShadowImage(resourceId, corners); }

// Stored in the dialog itself, unlike the tooltip's text and rectangle, which go to the paint
// manager.
void MDialog::SetTooltipCtrlID(int id) { m_tooltipCtrlId = id; }

int MDialog::GetTooltipCtrlID() const { return m_tooltipCtrlId; }

CRect MDialog::GetClientRectangle() const { return m_clientRect; }

}
