/*
 * Lets the user pick a colour by hue and lightness in a field and by saturation in a bar beside
 * it. Both pictures are computed into m_source, and Render stretches them onto the control. The
 * field does not depend on the selection, while the bar shows the current hue and lightness and is
 * refilled when they change. Mouse input goes through PickInPalette or PickInBar, and Notify tells
 * the parent at a changed press, on bar moves and at release. PlaceRects has to run before
 * PlaceThumb, which works from the field rectangle.
 */
#include "ui/device/MPalette.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"
#include "ui/device/ColorConversions.h"
#include "ui/device/PaletteRing.h"

#include <algorithm>

namespace DUI {

namespace {

    // The source pictures: the field in columns 0..359, rows 0..199 (lightness), the bar from column 370.
    constexpr int SourceWidth = 400;
    constexpr int SourceHeight = 360;
    constexpr int SourceRows = 200;
    constexpr int BarColumn = 370;
    constexpr int PaletteGap = 22;
    constexpr int BarGap = 16;
    constexpr int ThumbFrames = 4;
    constexpr int RingOffset = 4;
    constexpr Gdiplus::ARGB DisabledVeil = 0x0A808080;
    // Written wherever a computed colour is 0, so neither fill stores a 0 pixel; the field's row
    // 0, with lightness 0, is such a case.
    constexpr COLORREF StoredBlack = RGB(1, 0, 0);

    float Ratio(int value, int whole) { return static_cast<float>(value) / static_cast<float>(whole); }

}

MPalette::MPalette(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1)
    , m_color(HslToRgb(Ratio(180, MaxHue), Ratio(200, MaxSaturation), Ratio(120, MaxLightness)))
{
    PlaceRects();
    PlaceThumb();
}

MPalette::~MPalette() = default;

void MPalette::InitControl(PaintManager* manager)
{
    MControlFont::InitControl(manager);
    // The source picture has to exist before the fills, which return at once while it is not
    // ready.
    if (!manager || !m_source.Create(manager->GetPaintDC(), SourceWidth, SourceHeight))
        return;
    FillPaletteData();
    FillBarData();
    PlaceThumb();
}

// Both gaps count from the right edge on top of the bar width, leaving 22 - 16 = 6 pixels between
// field and bar. The bar rectangle is 16 wider than the bar's picture, and the thumb is drawn in
// that strip.
void MPalette::PlaceRects()
{
    m_paletteRect = CRect(m_rect.left, m_rect.top, m_rect.right - m_barWidth - PaletteGap, m_rect.top + m_palletHeight);
    m_barRect = CRect(m_rect.right - m_barWidth - BarGap, m_rect.top, m_rect.right, m_rect.top + m_palletHeight);
}

void MPalette::PlaceThumb()
{
    // The inverse of the hue step in PickInPalette: with 360 hues, hue 180 in a field 300 wide
    // lies 150 from its left.
    m_thumb.x = m_paletteRect.left + m_paletteRect.Width() * m_hue / MaxHue;
    m_thumb.y = m_paletteRect.top;
    // The field begins at MinFieldLightness, so a darker colour would land above it; the maximum
    // holds the ring at the top edge.
    if (m_palletHeight > 0)
        m_thumb.y = std::max<int>(m_paletteRect.top,
            m_paletteRect.top
                + (m_lightness - MinFieldLightness) * m_palletHeight / (MaxLightness - MinFieldLightness));
}

void MPalette::FillPaletteData()
{
    if (!m_source.IsReady())
        return;
    for (int row = 0; row < SourceRows; ++row) {
        for (int hue = 0; hue < MaxHue; ++hue) {
            COLORREF color = HslToRgb(Ratio(hue, MaxHue), 1.0f, Ratio(row, SourceRows));
            m_source.SetPixel(hue, row, color ? color : StoredBlack);
        }
    }
}

void MPalette::FillBarData()
{
    if (!m_source.IsReady())
        return;
    // The picture has 400 - 370 = 30 columns left for the bar, so a wider bar fills no more than
    // those.
    const int columns = std::min(m_barWidth, SourceWidth - BarColumn);
    for (int row = 0; row < SourceRows; ++row) {
        COLORREF color = HslToRgb(Ratio(m_hue, MaxHue), Ratio(row, SourceRows), Ratio(m_lightness, MaxLightness));
        for (int column = 0; column < columns; ++column)
            m_source.SetPixel(BarColumn + column, row, color ? color : StoredBlack);
    }
}

COLORREF MPalette::GetSelectColor() const
{
    return HslToRgb(Ratio(m_hue, MaxHue), Ratio(m_saturation, MaxSaturation), Ratio(m_lightness, MaxLightness));
}

// Takes a colour from code without notifying the parent. The components are truncated to whole
// steps, so GetSelectColor may return a slightly different colour than the one given.
void MPalette::SetSelectColor(COLORREF color)
{
    m_color = color;
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
    RgbToHsl(color, hue, saturation, lightness);
    m_hue = static_cast<int>(hue * MaxHue);
    m_saturation = static_cast<int>(saturation * MaxSaturation);
    m_lightness = static_cast<int>(lightness * MaxLightness);
    PlaceThumb();
    FillBarData();
    UpdateControl(RepaintContent, 0);
}

int MPalette::SetThumbImage(const wchar_t* file)
{
    m_thumbImage = ImageStore::Load(GetSkinDirectory() + (file ? file : L""));
    // The picture holds its frames side by side: one 40 wide gives frames of 10. A failed load
    // leaves both sizes 0, and DrawControl then omits the thumb.
    m_thumbFrameWidth = m_thumbImage ? static_cast<int>(m_thumbImage->GetWidth()) / ThumbFrames : 0;
    m_thumbHeight = m_thumbImage ? static_cast<int>(m_thumbImage->GetHeight()) : 0;
    return 0;
}

void MPalette::SetPalletHeight(int height)
{
    m_palletHeight = height;
    UpdateControl(RepaintContent, 0);
}

void MPalette::SetControlRect(CRect rect)
{
    m_rect = rect;
    PlaceRects();
    FillPaletteData();
    FillBarData();
    PlaceThumb();
    UpdateControl(RepaintContent, 0);
}

void MPalette::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    UpdateControl(RepaintContent, 0);
}

LRESULT MPalette::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

int MPalette::OnControlScroll(int, UINT, CPoint) { return 1; }

void MPalette::Notify(UINT code, WPARAM wParam)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, wParam, 0);
}

void MPalette::PickInPalette(CPoint point)
{
    // Both sizes are divisors below.
    if (m_paletteRect.Width() <= 0 || m_palletHeight <= 0)
        return;
    m_hue = std::clamp(
        static_cast<int>(static_cast<long long>(point.x - m_paletteRect.left) * MaxHue / m_paletteRect.Width()), 0,
        MaxHue);
    m_lightness = std::clamp(static_cast<int>(static_cast<long long>(point.y - m_paletteRect.top)
                                 * (MaxLightness - MinFieldLightness) / m_palletHeight)
            + MinFieldLightness,
        MinFieldLightness, MaxLightness);
    // The ring follows the pointer itself rather than the rounded hue and lightness; the last
    // pixel inside the field is right - 1 and bottom - 1.
    m_thumb.x = std::clamp<int>(point.x, m_paletteRect.left, m_paletteRect.right - 1);
    m_thumb.y = std::clamp<int>(point.y, m_paletteRect.top, m_paletteRect.bottom - 1);
    FillBarData();
}

void MPalette::PickInBar(CPoint point)
{
    if (m_palletHeight <= 0)
        return;
    // The clamp matters while dragging, since bar moves are not tested against the rectangle:
    // above the bar gives 0, below it MaxSaturation. The bar picture needs no refill, as it does
    // not depend on the chosen saturation.
    m_saturation
        = std::clamp(static_cast<int>(static_cast<long long>(point.y - m_barRect.top) * MaxSaturation / m_palletHeight),
            0, MaxSaturation);
}

int MPalette::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // Cleared before the hit test, so a press outside both areas leaves no earlier drag running.
    m_barDrag = false;
    m_paletteDrag = false;
    if (!m_rect.PtInRect(point))
        return 1;
    if (m_paletteRect.PtInRect(point)) {
        PickInPalette(point);
        m_paletteDrag = true;
    } else if (m_barRect.PtInRect(point)) {
        PickInBar(point);
        UpdateControl(RepaintContent, 0);
        m_barDrag = true;
    }
    COLORREF color = GetSelectColor();
    // A press that lands on the colour already held sends nothing.
    if (color != m_color) {
        m_color = color;
        Notify(NotifyColorChanged, color);
    }
    UpdateControl(RepaintContent, 0);
    return 1;
}

int MPalette::OnControlMouseMove(UINT flags, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_paletteDrag && (flags & MK_LBUTTON)) {
        // Outside the field the ring stays at its last place and the drag goes on once the pointer
        // returns.
        if (!m_paletteRect.PtInRect(point))
            return 1;
        PickInPalette(point);
        UpdateControl(RepaintContent, 0);
    } else if (m_barDrag) {
        PickInBar(point);
        // Carries 0 instead of the colour, unlike the press; GetSelectColor already gives the new
        // one, while m_color waits for the release.
        Notify(NotifyColorChanged, 0);
        UpdateControl(RepaintContent, 0);
    }
    return 1;
}

int MPalette::OnControlLButtonUp(UINT, CPoint)
{
    if (!m_enabled)
        return 0;
    m_barDrag = false;
    m_paletteDrag = false;
    m_color = GetSelectColor();
    // Sent on each release while enabled, even when no drag was under way.
    Notify(NotifyActionDone, m_color);
    UpdateControl(RepaintContent, 0);
    return 1;
}

void MPalette::DrawControl(HDC& dc, CRect)
{
    if (m_rect.IsRectEmpty())
        return;
    DrawBuffered(dc, [&](int, int) { Render(m_memDC); });
    if (!m_thumbImage || m_thumbFrameWidth <= 0)
        return;
    // Centres the thumb on the saturation: in a field 200 high at half saturation, a thumb 10 high
    // starts at 100 - 5 = 95 below the top.
    const int thumbY = m_rect.top + m_palletHeight * m_saturation / MaxSaturation - m_thumbHeight / 2;
    m_barThumbRect = CRect(
        m_barRect.left + m_barWidth, thumbY, m_barRect.left + m_barWidth + m_thumbFrameWidth, thumbY + m_thumbHeight);
    // Drawn straight onto the target after the buffered image, so the disabled veil does not cover
    // the thumb.
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(m_thumbImage.get(),
        Gdiplus::Rect(m_barThumbRect.left, m_barThumbRect.top, m_thumbFrameWidth, m_thumbHeight), 0, 0,
        m_thumbFrameWidth, m_thumbHeight, Gdiplus::UnitPixel);
}

void MPalette::Render(HDC dc)
{
    // The target is control-local, hence the subtraction of m_rect's corner. Field rows darker
    // than MinFieldLightness are skipped, matching the range PickInPalette returns.
    if (m_source.IsReady()) {
        ::StretchBlt(dc, m_paletteRect.left - m_rect.left, m_paletteRect.top - m_rect.top, m_paletteRect.Width(),
            m_paletteRect.Height(), m_source.GetDC(), 0, MinFieldLightness, MaxHue, SourceRows - MinFieldLightness,
            SRCCOPY);
        ::StretchBlt(dc, m_barRect.left - m_rect.left, m_barRect.top - m_rect.top, m_barWidth, m_palletHeight,
            m_source.GetDC(), BarColumn, 0, m_barWidth, SourceRows, SRCCOPY);
    }
    Gdiplus::Graphics graphics(dc);
    const float ringX = static_cast<float>(m_thumb.x - m_rect.left - RingOffset);
    const float ringY = static_cast<float>(m_thumb.y - m_rect.top - RingOffset);
    Gdiplus::Pen light { Gdiplus::Color(RingLight) };
    Gdiplus::Pen shadow { Gdiplus::Color(RingShadow) };
    graphics.DrawEllipse(&light, ringX, ringY, RingSize, RingSize);
    // One pixel right and down of the light ring, so that the mark shows on bright and dark
    // colours.
    graphics.DrawEllipse(&shadow, ringX + 1, ringY + 1, RingSize, RingSize);
    if (!m_enabled) {
        Gdiplus::SolidBrush veil { Gdiplus::Color(DisabledVeil) };
        graphics.FillRectangle(&veil, 0, 0, m_rect.Width(), m_rect.Height());
    }
}

int MPalette::GetPalletHeight() const { return m_palletHeight; }

int MPalette::GetHue() const { return m_hue; }

int MPalette::GetSaturation() const { return m_saturation; }

int MPalette::GetLightness() const { return m_lightness; }

// In the same coordinates as m_rect, not control-local.
CPoint MPalette::GetThumbPos() const { return m_thumb; }

CRect MPalette::GetPaletteRect() const { return m_paletteRect; }

CRect MPalette::GetBarRect() const { return m_barRect; }

}
