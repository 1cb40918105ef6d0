#include "ui/device/ValueEditWnd2.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/PaintManager.h"
#include "ui/device/DPIControl.h"

namespace DUI {

namespace {

    constexpr UINT ReflectBase = 0x2000;
    constexpr UINT PrintMessage = 0x0317;
    constexpr UINT_PTR CaretTimerId = 6553;
    constexpr DWORD EditStyle = WS_CHILD | ES_AUTOHSCROLL | ES_CENTER;
    constexpr int MaxCharacters = 5;
    constexpr COLORREF TextColor = 0x141CFF;
    constexpr COLORREF BackgroundColor = 0x141C23;

}

ValueEditWnd2::~ValueEditWnd2()
{
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
}

LPCWSTR ValueEditWnd2::GetWindowClassName() const { return L"ValueEditWnd2"; }

LPCWSTR ValueEditWnd2::GetSuperClassName() const { return L"Edit"; }

bool ValueEditWnd2::Setup(DPIControl* owner, CRect rect)
{
    m_owner = owner;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    if (!Create(parent, L"", EditStyle, 0, rect))
        return false;
    SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(owner->GetDefaultFont()), 1);
    SendMessageW(EM_LIMITTEXT, MaxCharacters, 0);
    SetWindowTextW(owner->GetTitleEx().GetString());
    SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EnableWindow(owner->IsEnabled() == 1);
    ModifyStyle(0, ES_NUMBER);
    ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    SendMessageW(EM_SETSEL, 0, -1);
    m_shown = 1;
    return true;
}

void ValueEditWnd2::RepaintOwner()
{
    if (m_owner && m_owner->IsVisible() && m_owner->GetParantObject())
        m_owner->GetParantObject()->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
}

void ValueEditWnd2::TakeText()
{
    if (!m_shown || !m_owner)
        return;
    CString text;
    GetWindowTextW(text);
    if (text == m_owner->GetTitleEx())
        return;
    m_owner->SetEditText(text.GetString());
    if (MObject* parent = m_owner->GetParantObject())
        parent->OnBaseMessage(m_owner->GetControlID(), NotifyEditTextChanged, 0, 0);
    RepaintOwner();
}

LRESULT ValueEditWnd2::ColorQuery(WPARAM dc)
{
    ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
    ::SetTextColor(reinterpret_cast<HDC>(dc), TextColor);
    if (!m_backgroundBrush)
        m_backgroundBrush = ::CreateSolidBrush(BackgroundColor);
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

LRESULT ValueEditWnd2::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND + ReflectBase:
        if (HIWORD(wParam) == EN_CHANGE)
            TakeText();
        else if (HIWORD(wParam) == EN_UPDATE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_CTLCOLOREDIT + ReflectBase:
    case WM_CTLCOLORSTATIC + ReflectBase:
        return ColorQuery(wParam);
    case PrintMessage:
        if (m_owner && m_owner->GetManager() && m_owner->GetManager()->IsLayered())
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
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void ValueEditWnd2::OnDestroyMessage(HWND)
{
    RepaintOwner();
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
    delete this;
}

}
