/*
 * Draws a vertical scroll bar as two flat rectangles, a full-height track and a thumb in the
 * manager's selection colour, and derives its scroll limit from content height less visible
 * height.
 */
#include "ui/core/CScrollVertical.h"

#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int ColumnCount = 3;
    constexpr Gdiplus::ARGB TrackColour = 0xFF141414;

    const OrientedScroll::Orientation Vertical { true, &PaintManager::GetScrollVID, L"img_scroll_v.png", ColumnCount,
        1 };

}

CScrollVertical::CScrollVertical(MObject* parent, UINT id, CRect rect, int visible)
    : OrientedScroll(parent, id, rect, visible, Vertical)
{
}

void CScrollVertical::DrawControl(HDC& dc, CRect)
{
    DrawCached(dc, [this](int, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        Gdiplus::SolidBrush track { Gdiplus::Color(TrackColour) };
        // Subtracting m_rect turns the thumb's coordinates into those of the cached bitmap.
        graphics.FillRectangle(&track, m_thumb.left - m_rect.left, 0, m_thumb.Width(), height);
        Gdiplus::SolidBrush thumb { Manager::m_select_color };
        graphics.FillRectangle(
            &thumb, m_thumb.left - m_rect.left, m_thumb.top - m_rect.top, m_thumb.Width(), m_thumb.Height());
    });
}

// With m_range 500 and a bar 200 high, ComputeRange gets 300, the offset that shows the content's
// last pixel.
int CScrollVertical::SetRangeEx()
{
    // The position is a pixel offset into content of height range.
    return ComputeRange(m_range - m_rect.Height(), false);
}

}
