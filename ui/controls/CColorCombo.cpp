/*
 * Draws one colour as a button face and tells the parent of presses and releases inside it. A
 * strip of state cells is rendered while m_update is zero, and each draw copies out the cell for
 * m_state. Both mouse handlers change the face first, then notify, and return what the face change
 * reported.
 */
#include "ui/controls/CColorCombo.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"

namespace DUI {

namespace {

    constexpr DWORD OutlineColor = 0xFE050505;
    constexpr DWORD DisabledOutlineColor = 0xFE808080;
    constexpr DWORD DisabledStrikeColor = 0xFEFF0000;

}

CColorCombo::CColorCombo(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : FaceStateControl(parent, id, rect, L"", visible, enabled)
{
}

void CColorCombo::Notify(UINT code)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, 0, 0);
}

void CColorCombo::SetAreaColor(Gdiplus::Color color)
{
    m_areaColor = color;
    // The colour is painted into the cells themselves, so showing another cell is not enough and
    // the content has to be rendered again.
    UpdateControl(RepaintContent, 0);
}

void CColorCombo::SetControlEnabled(int enabled) { EnableFace(enabled, RepaintContent); }

int CColorCombo::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    // The result is kept in a local because the parent's handler runs next, with the pressed face
    // already set, and may change the state itself.
    int changed = ChangeState(StatePressed);
    Notify(NotifyPress);
    return changed;
}

int CColorCombo::OnControlLButtonUp(UINT, CPoint point)
{
    // A release outside leaves the pressed face until the pointer comes back and is released.
    if (!m_enabled || !PtInRect(point))
        return 0;
    int changed = ChangeState(StateHover);
    Notify(NotifyClick);
    return changed;
}

void CColorCombo::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    // An empty rectangle would need a bitmap and cells without any size, so drawing stops here.
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::SolidBrush fill(m_areaColor);
        Gdiplus::Pen outline(Gdiplus::Color(OutlineColor), 1.0f);
        Gdiplus::Pen disabledOutline(Gdiplus::Color(DisabledOutlineColor), 1.0f);
        Gdiplus::Pen strike(Gdiplus::Color(DisabledStrikeColor), 1.0f);
        StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            graphics.FillRectangle(&fill, cell.left, cell.top, cell.Width(), cell.Height());
            // A 1-pixel outline also covers the right and bottom edge of its rectangle, hence the
            // size less one: a cell 20 wide is outlined from 0 to 19.
            graphics.DrawRectangle(i == StateDisabled ? &disabledOutline : &outline, cell.left, cell.top,
                cell.Width() - 1, cell.Height() - 1);
            if (i == StateDisabled)
                graphics.DrawLine(&strike, cell.left, cell.bottom, cell.right, cell.top);
        });
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_state);
}

Gdiplus::Color CColorCombo::GetAreaColor() const { return m_areaColor; }

void CColorCombo::SetIsOpen(bool open) { m_open = open; }

bool CColorCombo::IsOpen() const { return m_open; }

}
