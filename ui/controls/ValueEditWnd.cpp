/*
 * Runs the edit window laid over a swatch button's number. Setup binds the owner and opens the
 * window, TakeText carries changed text back, and losing the focus reports the end of editing. The
 * owner pointer may turn null through DetachOwner, so TakeText, EditColors and ReleaseOwner test
 * it first.
 */
#include "ui/controls/ValueEditWnd.h"

#include "ui/controls/ColorButtonEx.h"
#include "ui/core/PaintManager.h"

namespace DUI {

LPCWSTR ValueEditWnd::GetWindowClassName() const { return L"ValueEditWnd"; }

MControl* ValueEditWnd::EditedControl() const { return m_owner; }

bool ValueEditWnd::Setup(ColorButtonEx* owner)
{
    m_owner = owner;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    if (!OpenNumberEdit(parent, owner->CalcTextRect(0), owner->GetDefaultFont(), MaxDigits, owner->GetTitleEx(),
            owner->IsEnabled() == 1))
        return false;
    m_active = 1;
    return true;
}

void ValueEditWnd::TakeText()
{
    // m_active is set only once Setup has opened the window, so text arriving during creation is
    // not taken for a change.
    if (!m_active || !m_owner)
        return;
    std::optional<CString> text = ChangedText(m_owner->GetTitleEx());
    if (!text)
        return;
    m_owner->SetEditText(text->GetString());
    NotifyOwner(ColorButtonEx::NotifyTextChanged);
    RepaintOwner();
}

bool ValueEditWnd::EditColors(COLORREF& background, COLORREF& text) const
{
    return m_owner && ControlColors(m_owner->GetEditBKColor(), m_owner->GetEditTextColor(), background, text);
}

LRESULT ValueEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The owner is told before the base class handles the loss of focus.
    if (message == WM_KILLFOCUS) {
        NotifyOwner(ColorButtonEx::NotifyEditEnded);
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    return NativeEditWindow::OnWindowMessage(message, wParam, lParam);
}

void ValueEditWnd::ReleaseOwner()
{
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
}

void ValueEditWnd::DetachOwner() { m_owner = nullptr; }

ColorButtonEx* ValueEditWnd::GetOwner() const { return m_owner; }

int ValueEditWnd::IsActive() const { return m_active; }

}
