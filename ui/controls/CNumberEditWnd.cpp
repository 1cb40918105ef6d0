#include "ui/controls/CNumberEditWnd.h"

#include "ui/controls/NumberEditBase.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

CNumberEditWnd::CNumberEditWnd(NumberEditBase* owner)
    : m_owner(owner)
{
}

LPCWSTR CNumberEditWnd::GetWindowClassName() const { return L"CNumberEditWnd"; }

MControl* CNumberEditWnd::EditedControl() const { return m_owner; }

void CNumberEditWnd::TakeText()
{
    if (!m_shown || !m_owner)
        return;
    std::optional<CString> text = ChangedText(m_owner->GetTitleEx());
    if (!text)
        return;
    m_owner->SetEditText(text->GetString());
    m_owner->Notify(NotifyEditTextChanged);
    m_owner->Repaint(RepaintContent);
}

bool CNumberEditWnd::EditColors(COLORREF& background, COLORREF& text) const
{
    return m_owner && ControlColors(m_owner->GetEditBKColor(), m_owner->GetEditTextColor(), background, text);
}

// Losing the keyboard ends the typing as a click elsewhere does: the field closes its edit and tells it once, however
// the typing ended.
LRESULT CNumberEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KILLFOCUS) {
        if (m_owner)
            m_owner->HideEdit();
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    return NativeEditWindow::OnWindowMessage(message, wParam, lParam);
}

void CNumberEditWnd::ReleaseOwner()
{
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
}

// Enter keeps the typed number, Escape the number the field showed when the edit opened.
bool CNumberEditWnd::Confirm() { return EndTyping(false); }

bool CNumberEditWnd::Cancel() { return EndTyping(true); }

bool CNumberEditWnd::EndTyping(bool restore)
{
    if (!m_owner || !IsWindowVisible())
        return false;
    // The field's handler of the closed edit may replace this window.
    NumberEditBase* owner = m_owner;
    if (restore)
        owner->RestoreOpeningText();
    ReturnFocus();
    owner->SetControlFocus(0);
    return true;
}

NumberEditBase* CNumberEditWnd::GetOwner() const { return m_owner; }

void CNumberEditWnd::SetShown(int shown) { m_shown = shown; }

int CNumberEditWnd::IsShown() const { return m_shown; }

}
