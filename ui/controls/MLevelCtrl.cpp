/*
 * Draws a row of equal segments and turns clicks on them into levels. Drawing and hit testing both
 * go through SegmentCount, SegmentWidth and SegmentRect, so what is painted is also what reacts.
 * The level can change from code, which clamps it to the range, or from a click, which also tells
 * the parent; each real change asks for a repaint.
 */
#include "ui/controls/MLevelCtrl.h"

#include "ui/controls/ButtonTitle.h"
#include "ui/core/ControlCodes.h"

#include <algorithm>
#include <climits>

namespace DUI {

namespace {

    constexpr DWORD SegmentColor = 0xFEA0A0A0;
    constexpr DWORD LevelColor = 0xFEFFE100;
    constexpr int PercentMaximum = 100;

}

MLevelCtrl::MLevelCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
}

void MLevelCtrl::SetLevelValue(int value)
{
    if (value < m_minimum)
        value = m_minimum;
    else if (value > m_maximum)
        value = m_maximum;
    if (value == m_level)
        return;
    m_level = value;
    UpdateControl(RepaintContent, 0);
}

void MLevelCtrl::SetRangeValue(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// The subtraction is done in 64 bits because the bounds may lie further apart than an int can
// hold. The default range 0 to 15 gives 16 segments.
int MLevelCtrl::SegmentCount() const
{
    // A maximum below the minimum leaves no segment rather than a division by zero.
    long long count = static_cast<long long>(m_maximum) - m_minimum + 1;
    return static_cast<int>(std::clamp<long long>(count, 0, INT_MAX));
}

// Each segment pays for one gap. With 16 segments, a width of 200 gives (200 - 80) / 16 = 7, while
// a width of 60 gives -1, which is why callers test for a width above zero.
int MLevelCtrl::SegmentWidth() const
{
    long long count = SegmentCount();
    return count ? static_cast<int>((m_rect.Width() - SegmentGap * count) / count) : 0;
}

CRect MLevelCtrl::SegmentRect(int index) const
{
    int width = SegmentWidth();
    int left = index * (width + SegmentGap);
    return CRect(left, 0, left + width, m_barHeight);
}

CString MLevelCtrl::GetCaption() const
{
    CString caption;
    caption.Format(L"%s%d%s", m_title.GetString(), m_level, m_maximum == PercentMaximum ? L"%" : L"");
    return caption;
}

int MLevelCtrl::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (!PtInRect(point))
        return 1;
    CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // Segments of no width are neither drawn nor hit.
    int count = SegmentWidth() > 0 ? SegmentCount() : 0;
    // A click in the gap between two segments matches none of them and leaves the level alone.
    for (int index = 0; index < count; ++index) {
        if (!SegmentRect(index).PtInRect(local))
            continue;
        int level = m_minimum + index;
        if (level != m_level) {
            m_level = level;
            // The parent is told only after m_level holds the new value, so a handler that asks
            // for the level gets the new one.
            m_parent->OnBaseMessage(m_id, NotifyActionDone, static_cast<WPARAM>(level), 0);
            UpdateControl(RepaintContent, 0);
        }
        break;
    }
    return 1;
}

void MLevelCtrl::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        Gdiplus::SolidBrush segment { Gdiplus::Color(SegmentColor) };
        Gdiplus::SolidBrush level { Gdiplus::Color(LevelColor) };
        int count = SegmentWidth() > 0 ? SegmentCount() : 0;
        for (int index = 0; index < count; ++index) {
            CRect rect = SegmentRect(index);
            graphics.FillRectangle(&segment, rect.left, rect.top, rect.Width(), rect.Height());
            // The fill is inset by one pixel, leaving the segment colour as a border. The first
            // segment stands for the minimum itself, so level 3 over a minimum of 0 fills four
            // segments.
            if (m_level >= m_minimum + index)
                graphics.FillRectangle(&level, rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2);
        }
        if (m_caption)
            RenderCaption(graphics, width, height);
    });
}

void MLevelCtrl::RenderCaption(Gdiplus::Graphics& graphics, int width, int height)
{
    Gdiplus::SolidBrush brush(m_textColor);
    ButtonTitle(*this).Draw(graphics, GetCaption(),
        Gdiplus::RectF(
            0, static_cast<float>(m_barHeight), static_cast<float>(width), static_cast<float>(height - m_barHeight)),
        brush);
}

int MLevelCtrl::GetLevelValue() const { return m_level; }

}
