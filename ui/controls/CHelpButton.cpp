/*
 * Draws the icon frame for its state and, while the pointer is inside, shows its title in the
 * balloon held by the paint manager. A mouse move first updates the hover look and then shows or
 * hides the balloon. The manager remembers the id of the button that put the balloon up, so a
 * button with an id hides only its own.
 */
#include "ui/controls/CHelpButton.h"

#include "platform/window/WinUser.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr AIRBLADDER_MODE BalloonRightBelow = 1;
    constexpr int AnchorOffset = 20;
    constexpr int HelpHoverFrame = 1;
    constexpr int HelpDisabledFrame = 3;
}

CHelpButton::CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
{
    m_frameCount = 1;
}

void CHelpButton::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        if (m_image && m_frameWidth > 0) {
            int frame = !m_enabled ? HelpDisabledFrame : m_hovered ? HelpHoverFrame : 0;
            // A strip without a frame for this state falls back to the first: with one frame,
            // hover asks for frame 1 and gets 0.
            if (frame >= m_frameCount)
                frame = 0;
            Gdiplus::Graphics graphics(m_memDC);
            graphics.DrawImage(m_image, Gdiplus::Rect(0, 0, width, height), frame * m_frameWidth, 0, m_frameWidth,
                m_frameHeight, Gdiplus::UnitPixel);
        }
    });
}

void CHelpButton::SetHovered(bool hovered)
{
    // Moves that do not change the look cost no repaint.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    UpdateControl(RepaintContent, 0);
}

void CHelpButton::SetControlEnabled(int enabled)
{
    MControlFont::SetControlEnabled(enabled);
    // Enabled again, the button starts from the normal look until the next mouse move.
    if (!enabled)
        m_hovered = false;
}

int CHelpButton::OnControlMouseMove(UINT, CPoint point)
{
    SetHovered(m_enabled && PtInRect(point));
    if (!m_enabled || m_title.IsEmpty() || !m_manager)
        return 0;
    if (PtInRect(point)) {
        POINT anchor { m_rect.left + AnchorOffset, m_rect.top };
        ::ClientToScreen(m_manager->GetPaintWnd(), &anchor);
        m_manager->SetAirBladderMsg(m_title, anchor, BalloonHidesAfterDelay, BalloonRightBelow);
        if (MAirBladder* balloon = m_manager->GetAirBladder()) {
            // A button with id 0 is not recorded, so the manager keeps the id it had.
            if (m_id != 0)
                m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
            ::ShowWindow(balloon->GetSafeHwnd(), SW_SHOW);
        }
        return 1;
    }
    MAirBladder* balloon = m_manager->GetAirBladder();
    // A balloon that another help button put up stays.
    if (balloon && (m_id == 0 || static_cast<int>(m_id) == m_manager->GetTooltipCtrlID()))
        ::ShowWindow(balloon->GetSafeHwnd(), SW_HIDE);
    return 0;
}

}
