/*
 * Lets the user choose a hue by sliding a thumb along a rainbow strip. The thumb's pixel offset,
 * from 0 to Span, is the state from which the hue is worked out. Presses, drags and the wheel
 * change it and ask for a repaint, and the drawing derives the selected colour from it. The parent
 * hears only of a release on the bar and then reads the result through the getters.
 */
#include "ui/device/PaletteBar.h"

#include "ui/core/ControlCodes.h"
#include "ui/device/ColorConversions.h"

#include <algorithm>

namespace DUI {

namespace {

    // Fills the top byte, which is zero in a plain COLORREF, so the colours returned with it do
    // not compare equal to an RGB() value unless that byte is masked off.
    constexpr COLORREF Opaque = 0xFF000000;
    constexpr int StripLeft = 5;
    constexpr int StripHeight = 3;
    constexpr int WheelStep = 2;
    constexpr float FullSaturation = 1.0f;
    constexpr float HalfLightness = 0.5f;
    constexpr int MaxSaturation = 200;
    constexpr int FullCircle = 360;

}

PaletteBar::PaletteBar(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1)
    , m_barRect(rect)
{
}

int PaletteBar::HueDegreesAt(int offset) const
{
    const int span = Span();
    if (span <= 0)
        return 0;
    // With a span of 200 an offset of 50 gives 90 degrees; the full span gives 360, not 0. The
    // product is taken in 64 bits so that it cannot overflow before the division.
    return static_cast<int>(static_cast<long long>(offset) * FullCircle / span);
}

float PaletteBar::HueAt(int offset) const { return static_cast<float>(HueDegreesAt(offset)) / FullCircle; }

int PaletteBar::GetCurrentHue() const { return HueDegreesAt(m_thumb); }

COLORREF PaletteBar::PaletteHSLToRGB(int saturation) const
{
    // Saturation runs from 0 to 200 here, so 100 means half; the hue is the thumb's.
    return HslToRgb(HueAt(m_thumb), static_cast<float>(saturation) / MaxSaturation, HalfLightness) | Opaque;
}

void PaletteBar::SetSelectColor(COLORREF color)
{
    m_color = color;
    UpdateControl(RepaintContent, 0);
}

LRESULT PaletteBar::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

void PaletteBar::SetControlRect(CRect rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    m_barRect = rect;
    UpdateControl(RepaintContent, 0);
}

void PaletteBar::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateControl(RepaintContent, 0);
}

void PaletteBar::MoveThumb(int x)
{
    // x is in window coordinates: 155 in a bar that starts at 100 gives 50. The upper bound is
    // kept at 0 or more because std::clamp needs bounds in order, and a narrow bar has a negative
    // span.
    m_thumb = std::clamp(x - m_rect.left - StripLeft, 0, std::max(Span(), 0));
    UpdateControl(RepaintContent, 0);
}

int PaletteBar::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (!m_rect.PtInRect(point) || !m_barRect.PtInRect(point))
        return 1;
    const int local = point.x - m_rect.left;
    // Tested against the old thumb place, so it must come before MoveThumb. A press elsewhere on
    // the bar moves the thumb there but starts no drag.
    if (local >= m_thumb && local <= m_thumb + Margin)
        m_dragging = true;
    MoveThumb(point.x);
    return 1;
}

int PaletteBar::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // Outside the control the thumb stays where it is, but the drag goes on and resumes when the
    // pointer returns.
    if (m_dragging && m_rect.PtInRect(point))
        MoveThumb(point.x);
    return 1;
}

int PaletteBar::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_rect.PtInRect(point) && m_barRect.PtInRect(point) && m_parent)
        m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
    // Reached for a release outside the bar too, so the drag ends there without a notice.
    m_dragging = false;
    return 1;
}

int PaletteBar::OnControlScroll(int, UINT direction, CPoint point)
{
    if (!m_rect.PtInRect(point))
        return 1;
    // Direction 1 moves the thumb 2 pixels left, other values 2 right; at an end nothing changes
    // and no repaint is asked for.
    const int moved = std::clamp(m_thumb + (direction == 1 ? -WheelStep : WheelStep), 0, std::max(Span(), 0));
    if (moved != m_thumb) {
        m_thumb = moved;
        UpdateControl(RepaintContent, 0);
    }
    return 1;
}

void PaletteBar::DrawControl(HDC& dc, CRect)
{
    if (m_rect.IsRectEmpty())
        return;
    DrawBuffered(dc, [&](int, int) {
        Gdiplus::Graphics graphics(m_memDC);
        Render(graphics);
    });
}

void PaletteBar::Render(Gdiplus::Graphics& graphics)
{
    const int span = Span();
    if (span <= 0)
        return;
    // A control 20 high puts the strip at rows 8 to 10.
    const int stripTop = m_rect.Height() / 2 - 2;
    for (int i = 0; i < span; ++i) {
        COLORREF color = HslToRgb(HueAt(i), FullSaturation, HalfLightness);
        if (color == 0)
            color = 1;
        Gdiplus::SolidBrush brush { Gdiplus::Color(0xFF, GetRValue(color), GetGValue(color), GetBValue(color)) };
        graphics.FillRectangle(&brush, i + StripLeft, stripTop, 1, StripHeight);
    }
    // Drawn after the strip so that it lies on top. Its left edge is at m_thumb without StripLeft,
    // so the chosen hue's column is 5 pixels inside it, the same 5 that MoveThumb subtracts.
    if (m_image && m_frameWidth > 0)
        graphics.DrawImage(m_image, Gdiplus::Rect(m_thumb, 0, m_frameWidth, m_frameHeight), 0, 0, m_frameWidth,
            m_frameHeight, Gdiplus::UnitPixel);
    // Refreshed here and not when the thumb moves, so GetSelectColor gives the new colour once the
    // bar has been drawn.
    m_color = HslToRgb(HueAt(m_thumb), FullSaturation, HalfLightness) | Opaque;
}

COLORREF PaletteBar::GetSelectColor() const { return m_color; }

int PaletteBar::GetThumbPos() const { return m_thumb; }

// Can be zero or negative in a narrow control; code that divides by it or clamps to it has to
// allow for that.
int PaletteBar::Span() const { return m_rect.Width() - Margin; }

}
