/*
 * Lays a native edit over a control, follows its typing and colours, and removes itself with its
 * window. Opening runs CreateEdit, FillEdit and OpenEdit in that order, as OpenNumberEdit shows.
 * After that OnWindowMessage steers: reflected notifications reach TakeText and ColorQuery, Enter
 * and Escape reach Confirm and Cancel, and what is not consumed goes to the edit's former
 * procedure. The control can vanish first, so each use of EditedControl is checked for null.
 */
#include "ui/core/NativeEditWindow.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/MControl.h"
#include "ui/core/PaintManager.h"

#include <cstdlib>

namespace DUI {

namespace {

    constexpr UINT ReflectBase = 0x2000;
    constexpr UINT PrintMessage = 0x0317;
    constexpr UINT_PTR CaretTimerId = 6553;
    constexpr DWORD NumberEditStyle = WS_CHILD | ES_AUTOHSCROLL | ES_CENTER;

}

NativeEditWindow::~NativeEditWindow()
{
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
}

LPCWSTR NativeEditWindow::GetSuperClassName() const { return L"Edit"; }

bool NativeEditWindow::CreateEdit(HWND parent, DWORD style, CRect rect, HFONT font, int limit)
{
    if (!Create(parent, L"", style, 0, rect))
        return false;
    SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    return true;
}

void NativeEditWindow::FillEdit(const CString& text)
{
    SetWindowTextW(text.GetString());
    SendMessageW(EM_SETMODIFY, 0, 0);
    SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void NativeEditWindow::OpenEdit()
{
    MWindow::ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    SendMessageW(EM_SETSEL, 0, -1);
}

bool NativeEditWindow::OpenNumberEdit(HWND parent, CRect rect, HFONT font, int limit, const CString& text, bool enabled)
{
    if (!CreateEdit(parent, NumberEditStyle, rect, font, limit))
        return false;
    FillEdit(text);
    EnableWindow(enabled);
    // ES_NUMBER limits typing only, so `text` may hold characters other than digits.
    ModifyStyle(0, ES_NUMBER);
    OpenEdit();
    return true;
}

void NativeEditWindow::Conceal()
{
    // Asked before the hide, which can itself move the focus.
    const bool focused = ::GetFocus() == m_hWnd;
    m_openingPress.reset();
    MWindow::ShowWindow(SW_HIDE);
    if (!focused)
        return;
    HWND under = ::GetParent(m_hWnd);
    ::SetFocus(under ? under : ::GetWindow(m_hWnd, GW_OWNER));
}

void NativeEditWindow::TakeOpeningPress()
{
    const MControl* owner = EditedControl();
    const PaintManager* manager = owner ? owner->GetManager() : nullptr;
    const std::optional<PaintManager::Press> press = manager ? manager->GetLeftPressBeingHandled() : std::nullopt;
    if (press)
        m_openingPress = OpeningPress { press->time, { GET_X_LPARAM(press->position), GET_Y_LPARAM(press->position) } };
}

bool NativeEditWindow::ContinuesOpeningClick()
{
    if (!m_openingPress)
        return false;
    const DWORD time = ::GetMessageTime();
    const DWORD position = ::GetMessagePos();
    const POINT screen { GET_X_LPARAM(position), GET_Y_LPARAM(position) };
    // Unsigned subtraction stays right when the message clock wraps. With a 500 ms double-click
    // time, an opening at 1000 swallows a press at 1300 and moves the time there, so one at 1700
    // is swallowed too. The position stays that of the opening press, and the first miss forgets
    // it, so later presses reach the edit.
    const bool continues = time - m_openingPress->time < ::GetDoubleClickTime()
        && std::abs(screen.x - m_openingPress->screen.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2
        && std::abs(screen.y - m_openingPress->screen.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (continues)
        m_openingPress->time = time;
    else
        m_openingPress.reset();
    return continues;
}

bool NativeEditWindow::ControlColors(
    COLORREF controlBackground, COLORREF controlText, COLORREF& background, COLORREF& text)
{
    if (controlBackground == SystemColors)
        return false;
    background = controlBackground;
    text = controlText;
    return true;
}

std::optional<CString> NativeEditWindow::ChangedText(const CString& shown)
{
    CString text;
    GetWindowTextW(text);
    if (text == shown)
        return std::nullopt;
    return text;
}

void NativeEditWindow::RepaintOwner()
{
    MControl* owner = EditedControl();
    if (owner && owner->IsVisible() && owner->GetParantObject())
        owner->GetParantObject()->OnControlUpdate(owner->GetRect(), RepaintContent, owner);
}

// Moves the focus only while the edit itself has it, so a window the user has since chosen keeps
// it.
void NativeEditWindow::ReturnFocus()
{
    MControl* owner = EditedControl();
    if (owner && owner->GetManager() && ::GetFocus() == m_hWnd)
        ::SetFocus(owner->GetManager()->GetPaintWnd());
}

void NativeEditWindow::NotifyOwner(UINT code)
{
    MControl* owner = EditedControl();
    if (owner && owner->GetParantObject())
        owner->GetParantObject()->OnBaseMessage(owner->GetControlID(), code, 0, 0);
}

LRESULT NativeEditWindow::ColorQuery(WPARAM dc)
{
    COLORREF background = 0;
    COLORREF text = 0;
    if (!EditColors(background, text))
        return 0;
    ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
    ::SetTextColor(reinterpret_cast<HDC>(dc), text);
    // Made on the first query and reused by later ones; the system does not delete a returned
    // brush, so this object does.
    if (!m_backgroundBrush)
        m_backgroundBrush = ::CreateSolidBrush(background);
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

LRESULT NativeEditWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // EN_UPDATE comes before the edit draws the changed text, EN_CHANGE after it.
    case WM_COMMAND + ReflectBase:
        if (HIWORD(wParam) == EN_CHANGE)
            TakeText();
        else if (HIWORD(wParam) == EN_UPDATE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_CTLCOLOREDIT + ReflectBase:
    case WM_CTLCOLORSTATIC + ReflectBase:
        return ColorQuery(wParam);
    case PrintMessage: {
        MControl* owner = EditedControl();
        if (owner && owner->GetManager() && owner->GetManager()->IsLayered())
            return 0;
        break;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
        // Keys that were on their way to the edit as it closed find it hidden: a hidden edit takes no typing.
        if (!::IsWindowVisible(m_hWnd))
            return 0;
        // Only a true answer swallows the key; the base Confirm and Cancel return false, which
        // lets it go on to the edit.
        if (message == WM_KEYDOWN
            && (((wParam == VK_RETURN || wParam == VK_TAB) && Confirm()) || (wParam == VK_ESCAPE && Cancel())))
            return 0;
        break;
    case WM_SETFOCUS:
        // The press that opened the edit may still be in handling at this moment, so it is noted
        // now. The message then goes on, because the edit needs it to show its caret.
        TakeOpeningPress();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ContinuesOpeningClick())
            return 0;
        break;
    case WM_TIMER:
        if (wParam == CaretTimerId) {
            m_caretFlag = !m_caretFlag;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        break;
    default:
        break;
    }
    // The edit's own procedure does the real editing: a case that breaks lands here, one that
    // returns keeps the message from it.
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void NativeEditWindow::OnDestroyMessage(HWND)
{
    // The order matters: RepaintOwner still needs EditedControl, which ReleaseOwner cuts off. The
    // brush is set to null because the destructor would otherwise delete it again. The object must
    // come from new, and the caller must not touch it once this returns.
    RepaintOwner();
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
    ReleaseOwner();
    delete this;
}

}
