/*
 * Lets the user pick a colour by moving a ring over a wheel picture. A press or a drag goes
 * through MoveThumbPos, which checks the distance from the centre, moves the ring, reads the new
 * colour from m_wheel and tells the parent. Drawing fills m_wheel with the background and the
 * picture, and the ring goes on a copy in the memory DC, so it does not cover the pixel being
 * read. The colour read is therefore that of the last drawing of the wheel.
 */
#include "ui/device/CirclePalette.h"

#include "ui/core/ControlCodes.h"
#include "ui/device/PaletteRing.h"

#include <cmath>
#include <cstdlib>

namespace DUI {

namespace {

    constexpr int ThumbHalf = 5;
    constexpr int DragSlack = 5;

    CRect ThumbAround(CPoint point)
    {
        return CRect(point.x - ThumbHalf, point.y - ThumbHalf, point.x + ThumbHalf, point.y + ThumbHalf);
    }

}

CirclePalette::CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
}

void CirclePalette::SetSelectColor(COLORREF color)
{
    // The ring stays where it is and the parent is not told: this stores a colour without looking
    // for it on the wheel.
    m_color = color;
    UpdateControl(RepaintContent, 0);
}

void CirclePalette::SetControlRect(CRect rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    // A new rectangle, even one that is just moved, puts the ring back at this fixed offset. It
    // has the same 10 by 10 size that ThumbAround gives, and m_color keeps its value.
    m_thumbRect = CRect(rect.left + 100, rect.top + 30, rect.left + 110, rect.top + 40);
    UpdateControl(RepaintContent, 0);
}

int CirclePalette::GetDistanse(CPoint point) const
{
    const double dx = point.x - (m_rect.left + m_rect.Width() / 2);
    const double dy = point.y - (m_rect.top + m_rect.Height() / 2);
    // The distance is truncated, so a point 80 across and 12 down from the centre, 80.9 away,
    // counts as 80 and is still within Reach.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int CirclePalette::MoveThumbPos(CPoint point)
{
    if (GetDistanse(point) > Reach)
        return 0;
    m_lastThumb = point;
    CRect thumb = ThumbAround(point);
    // A press on the spot where the ring already lies ends here, without a repaint or a second
    // report to the parent.
    if (thumb == m_thumbRect)
        return 0;
    m_thumbRect = thumb;
    // The point is in window coordinates, while m_wheel starts at the control's own corner.
    m_color = m_wheel.GetPixel(point.x - m_rect.left, point.y - m_rect.top);
    UpdateControl(RepaintContent, 0);
    if (m_parent)
        m_parent->OnBaseMessage(m_id, NotifyColorChanged, 0, static_cast<LPARAM>(m_color));
    return 0;
}

int CirclePalette::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // A drag begins only with a press on the ring. A press elsewhere brings the ring to the
    // pointer but does not start a drag.
    if (m_thumbRect.PtInRect(point))
        m_thumbState = ThumbDragging;
    MoveThumbPos(point);
    return 0;
}

int CirclePalette::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_thumbState == ThumbDragging) {
        // Small movements are ignored: from x = 50 the ring stays at 55 and follows at 56.
        // m_lastThumb keeps its value meanwhile, so a slow drag adds up until it passes the slack.
        if (std::abs(point.x - m_lastThumb.x) > DragSlack || std::abs(point.y - m_lastThumb.y) > DragSlack)
            MoveThumbPos(point);
        return 1;
    }
    m_thumbState = m_rect.PtInRect(point) && m_thumbRect.PtInRect(point) ? ThumbHover : ThumbNormal;
    return 0;
}

int CirclePalette::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    m_thumbState = m_thumbRect.PtInRect(point) ? ThumbHover : ThumbNormal;
    return 0;
}

void CirclePalette::RenderWheel(HDC dc)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (m_wheel.GetWidth() != width || m_wheel.GetHeight() != height) {
        if (!m_wheel.Create(dc, width, height))
            return;
    }
    ::BitBlt(m_wheel.GetDC(), 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
    if (!m_image || m_frameWidth <= 0)
        return;
    Gdiplus::Graphics graphics(m_wheel.GetDC());
    graphics.DrawImage(
        m_image, Gdiplus::Rect(0, 0, width, height), 0, 0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
}

void CirclePalette::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        RenderWheel(dc);
        if (m_wheel.IsReady())
            ::BitBlt(m_memDC, 0, 0, width, height, m_wheel.GetDC(), 0, 0, SRCCOPY);
        if (!m_thumbRect.IsRectEmpty()) {
            Gdiplus::Graphics graphics(m_memDC);
            const float x = static_cast<float>(m_thumbRect.left - m_rect.left);
            const float y = static_cast<float>(m_thumbRect.top - m_rect.top);
            Gdiplus::Pen light { Gdiplus::Color(RingLight) };
            Gdiplus::Pen shadow { Gdiplus::Color(RingShadow) };
            graphics.DrawEllipse(&light, x, y, RingSize, RingSize);
            graphics.DrawEllipse(&shadow, x + 1, y + 1, RingSize, RingSize);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

COLORREF CirclePalette::GetSelectColor() const { return m_color; }

CRect CirclePalette::GetThumbRect() const { return m_thumbRect; }

int CirclePalette::GetThumbState() const { return m_thumbState; }

}
