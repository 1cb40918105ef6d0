/*
 * Draws a horizontal scroll bar as a thin line across the middle with an image thumb on top, both
 * rendered into m_memDC from the callback given to DrawCached.
 */
#include "ui/core/CScrollHorizontal.h"

#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int RowCount = 4;
    constexpr Gdiplus::ARGB LineColour = 0xC8141414;

    // Row 0 of the image is unused: rows 1 to 3 are normal, hovered and dragged.
    const OrientedScroll::Orientation Horizontal { false, &PaintManager::GetScrollHID, L"img_scroll_h.png", 1,
        RowCount };

}

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, CRect rect, int visible)
    : OrientedScroll(parent, id, rect, visible, Horizontal)
{
}

void CScrollHorizontal::DrawControl(HDC& dc, CRect)
{
    DrawCached(dc, [this](int width, int height) {
        {
            // The inner scope ends the Graphics before DrawRange draws on the same DC, so the line
            // stays under the thumb.
            Gdiplus::Graphics graphics(m_memDC);
            Gdiplus::Pen line(Gdiplus::Color(LineColour), 1.0f);
            graphics.DrawLine(&line, 0, height / 2, width, height / 2);
        }
        CRect thumb(m_thumb.left - m_rect.left, 0, m_thumb.right - m_rect.left, height);
        // With m_frameHeight 12, thumb state 2 starts at y = 36.
        DrawRange(m_memDC, thumb, m_frameHeight * (m_thumbState + 1));
    });
}

}
