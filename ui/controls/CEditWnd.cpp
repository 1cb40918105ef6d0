#include "ui/controls/CEditWnd.h"

#include "ui/controls/MEdit.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

LPCWSTR CEditWnd::GetWindowClassName() const { return L"EditWindow"; }

MControl* CEditWnd::EditedControl() const { return m_owner; }

void CEditWnd::TakeText()
{
    if (!m_ready || !m_owner)
        return;
    std::optional<CString> text = ChangedText(m_owner->GetTitleEx());
    if (!text)
        return;
    m_owner->SetEditText(text->GetString());
    if (MObject* parent = m_owner->GetParantObject()) {
        parent->OnBaseMessage(m_owner->GetControlID(), NotifyEditTextChanged, 0, 0);
        if (m_owner->IsVisible())
            parent->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
    }
}

bool CEditWnd::EditColors(COLORREF& background, COLORREF& text) const
{
    return m_owner && ControlColors(m_owner->GetEditBKColor(), m_owner->GetEditTextColor(), background, text);
}

LRESULT CEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Losing the keyboard ends the typing as a click elsewhere does: the field closes its edit and tells it once,
    // however the typing ended.
    if (message == WM_KILLFOCUS) {
        if (m_owner)
            m_owner->SetControlFocus(0);
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    } else if (message == WM_CHAR && m_owner && !m_owner->GetCharMessage()) {
        return 1;
    }
    return NativeEditWindow::OnWindowMessage(message, wParam, lParam);
}

bool CEditWnd::EndsTyping() const { return m_owner && IsWindowVisible() && m_owner->GetCharMessage(); }

// Enter ends the typing as a click elsewhere does: the owner hears of the typed text. A multi-line field keeps it.
bool CEditWnd::Confirm()
{
    if (!EndsTyping() || m_owner->IsMultLineMode())
        return false;
    // The owner's handler of the lost focus may replace this window.
    MEdit* owner = m_owner;
    ReturnFocus();
    owner->SetControlFocus(0);
    return true;
}

// Escape ends it with the text the field showed before.
bool CEditWnd::Cancel()
{
    if (!EndsTyping())
        return false;
    MEdit* owner = m_owner;
    owner->RestoreOpeningText();
    ReturnFocus();
    owner->SetControlFocus(0);
    return true;
}

void CEditWnd::ReleaseOwner()
{
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
}

void CEditWnd::SetOwner(MEdit* owner) { m_owner = owner; }

MEdit* CEditWnd::GetOwner() const { return m_owner; }

void CEditWnd::SetReady(int ready) { m_ready = ready; }

int CEditWnd::IsReady() const { return m_ready; }

}
