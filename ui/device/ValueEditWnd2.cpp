/*
 * Carries text typed in a native edit window over to the DPIControl being edited. Setup ties the
 * two together and opens the window, TakeText passes changes on, and Confirm and Cancel end the
 * edit through the owner. After DetachOwner the owner pointer is null, and these three do nothing.
 */
#include "ui/device/ValueEditWnd2.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/PaintManager.h"
#include "ui/device/DPIControl.h"

namespace DUI {

namespace {

    // One digit past the widest DPI, so that a number typed past a sensor's range shows as one.
    constexpr int MaxCharacters = 6;
    // COLORREF has red in the low byte, so this is red FF, green 1C, blue 14.
    constexpr COLORREF TextColor = 0x141CFF;
    constexpr COLORREF BackgroundColor = 0x141C23;

}

LPCWSTR ValueEditWnd2::GetWindowClassName() const { return L"ValueEditWnd2"; }

MControl* ValueEditWnd2::EditedControl() const { return m_owner; }

bool ValueEditWnd2::Setup(DPIControl* owner, CRect rect)
{
    m_owner = owner;
    PaintManager* manager = owner->GetManager();
    HWND parent = manager ? manager->GetPaintWnd() : nullptr;
    if (!OpenNumberEdit(
            parent, rect, owner->GetDefaultFont(), MaxCharacters, owner->GetTitleEx(), owner->IsEnabled() == 1))
        return false;
    // Set only once the window is open; until then TakeText ignores text changes, unless MarkShown
    // was called.
    m_shown = 1;
    return true;
}

void ValueEditWnd2::TakeText()
{
    if (!m_shown || !m_owner)
        return;
    std::optional<CString> text = ChangedText(m_owner->GetTitleEx());
    if (!text)
        return;
    // The owner's text is updated before the notification, so a listener that reads it finds the
    // new value.
    m_owner->SetEditText(text->GetString());
    NotifyOwner(NotifyEditTextChanged);
    RepaintOwner();
}

bool ValueEditWnd2::EditColors(COLORREF& background, COLORREF& text) const
{
    background = BackgroundColor;
    text = TextColor;
    return true;
}

// Enter ends the edit as a click elsewhere does: the owner hears of the typed value.
bool ValueEditWnd2::Confirm()
{
    if (!m_owner || !IsWindowVisible())
        return false;
    ReturnFocus();
    m_owner->SetControlFocus(0);
    return true;
}

bool ValueEditWnd2::Cancel()
{
    if (!m_owner || !IsWindowVisible())
        return false;
    ReturnFocus();
    m_owner->CancelEdit();
    return true;
}

void ValueEditWnd2::ReleaseOwner()
{
    // This object deletes itself with its window, so the owner must not keep a pointer to it.
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
}

void ValueEditWnd2::DetachOwner() { m_owner = nullptr; }

DPIControl* ValueEditWnd2::GetOwner() const { return m_owner; }

int ValueEditWnd2::IsShown() const { return m_shown; }

void ValueEditWnd2::MarkShown() { m_shown = 1; }

}
