/*
 * Shows one solid colour in a strip of state cells and lets a press check it at once, clearing the
 * rest of its group. The cells are rendered into the memory bitmap only while m_update is zero,
 * and each draw copies out the one cell that ShownCell picks. Check changes therefore ask for a
 * state repaint, while a new colour asks for a content repaint, because it is part of the rendered
 * cells.
 */
#include "ui/controls/CColorButton.h"

#include "ui/controls/ButtonGroup.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"

namespace DUI {

namespace {

    constexpr DWORD OutlineColor = 0xFFFFFFFF;
    constexpr DWORD DisabledOutlineColor = 0xFF808080;

}

CColorButton::CColorButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : FaceStateControl(parent, id, rect, L"", visible, enabled)
{
}

const wchar_t* CColorButton::GetClassNameW() { return L"ColorButton"; }

int CColorButton::SetCheck(int check)
{
    // A disabled swatch refuses the change, and the caller gets back the check it still has.
    if (!m_enabled)
        return m_check;
    m_state = check ? StatePressed : StateNormal;
    if (check != m_check) {
        m_check = check;
        ResetGroupCheck();
        UpdateControl(RepaintState, 0);
    }
    return m_check;
}

void CColorButton::SetControlCheck(int check)
{
    m_check = check;
    // A disabled swatch keeps showing its disabled outline.
    m_state = !m_enabled ? StateDisabled : check ? StatePressed : StateNormal;
    UpdateControl(RepaintState, 0);
}

int CColorButton::ResetGroupCheck()
{
    // Members are cleared through SetControlCheck and not SetCheck, because SetCheck would start
    // another group reset from inside this one.
    return ButtonGroup::ResetOthers<CColorButton>(*this, ButtonGroup::Members::VisibleAndEnabled,
        ButtonGroup::Lock::Held, [](CColorButton& member) { member.SetControlCheck(0); });
}

void CColorButton::SetColor(COLORREF color)
{
    if (color == m_color)
        return;
    m_color = color;
    UpdateControl(RepaintContent, 0);
}

int CColorButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    int previous = m_state;
    int previousCheck = m_check;
    m_state = StatePressed;
    m_check = 1;
    ResetGroupCheck();
    if (m_parent)
        m_parent->OnBaseMessage(m_id, NotifyPress, 0, 0);
    // With the face already pressed, the cell shown is the same with or without the check, so no
    // repaint is needed. The result is 1 only if the check was 0 before.
    if (previous == m_state)
        return previousCheck ? 0 : 1;
    UpdateControl(RepaintState, 0);
    return 1;
}

int CColorButton::OnControlLButtonUp(UINT, CPoint point) { return ReleaseFace(point, NotifyClick); }

int CColorButton::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    // Only tells whether the key is this swatch's accelerator and leaves the check alone. An
    // m_accelKey of zero matches no key.
    return m_accelKey && key == m_accelKey && modifiers == m_accelModifiers ? 1 : 0;
}

void CColorButton::DrawControl(HDC& dc, CRect)
{
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * m_rect.Width(), m_rect.Height());
        Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF, GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
        Gdiplus::Pen outline(Gdiplus::Color(OutlineColor), 2.0f);
        Gdiplus::Pen disabledOutline(Gdiplus::Color(DisabledOutlineColor), 2.0f);
        StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            graphics.FillRectangle(&fill, cell.left, cell.top, cell.Width(), cell.Height());
            if (i == StateNormal)
                return;
            // The 2-pixel pen is centred on its path, so an inset of 1 keeps the stroke in the
            // cell: in a 20-wide cell the path runs from 1 to 19 and the stroke covers 0 to 20.
            graphics.DrawRectangle(i == StateDisabled ? &disabledOutline : &outline, cell.left + 1, cell.top + 1,
                cell.Width() - 2, cell.Height() - 2);
        });
    }
    StateStrip::Show(dc, m_memDC, m_rect, ShownCell());
}

int CColorButton::GetCheck() const { return m_check; }

void CColorButton::SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }

CString CColorButton::GetGroupName() const { return m_groupName; }

COLORREF CColorButton::GetColor() const { return m_color; }

void CColorButton::SetVisibleBorder(bool visible) { m_border = visible; }

int CColorButton::ShownCell() const { return m_check ? StatePressed : m_state; }

}
