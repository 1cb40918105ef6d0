/*
 * Draws a slider over a row of tick marks and places its thumb on the same marks. PlaceTrack and
 * DrawControl work out the tick positions separately from the same constants and m_scaleValue, so
 * a change to one has to be made in the other. The setters store their value and ask for a
 * repaint; a new scale also places the thumb again.
 */
#include "ui/controls/DPISlider.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int TrackStart = 80;
    constexpr int TickSpacing = 18;
    constexpr int TickCount = 43;
    constexpr int ThumbWidth = 16;
    constexpr int ThumbHeight = 13;

    // The cast drops the fraction: 43 at a scale of 1.25 is 53.75 and gives 53.
    int Scaled(int value, float scale) { return static_cast<int>(value * scale); }

}

DPISlider::DPISlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : SliderControl(parent, id, rect, visible, enabled)
{
    m_minimum = 1;
    m_maximum = 520;
    m_thumbWidth = ThumbWidth;
    m_thumbHeight = ThumbHeight;
    SetProgress(0);
    // Comes last, when the range and the thumb size are set. Virtual calls reach this class's
    // overrides only now; while the base constructor ran they could not.
    SetControlRect(rect);
}

DPISlider::~DPISlider() = default;

const wchar_t* DPISlider::GetClassNameW() { return L"DPISlider"; }

// The track runs under the tick marks, which follow the scale: the thumb, at the scale too, stands where its value's
// tick does at every size (756 pixels from x = 80 at the design size).
void DPISlider::PlaceTrack(const CRect& rect)
{
    m_thumbWidth = Scaled(ThumbWidth, m_scaleValue);
    m_thumbHeight = Scaled(ThumbHeight, m_scaleValue);
    m_trackLeft = rect.left + Scaled(TrackStart, m_scaleValue);
    // The scale changes how many ticks there are, not the gap between them. At 1.0 the track is 18
    // * 42 = 756 pixels; at 1.5 there are 64 ticks and it is 18 * 63 = 1134. One less than the
    // count, because the track ends on the last tick.
    m_trackRight = m_trackLeft + TickSpacing * (Scaled(TickCount, m_scaleValue) - 1);
}

CSize DPISlider::ThumbFrameSize() const { return CSize(m_frameWidth, m_frameHeight); }

int DPISlider::ThumbTop() const { return Scaled(50, m_scaleValue); }

// m_thumbHeight is already scaled by PlaceTrack, so only the top is scaled here: at a scale of 2
// the thumb runs from 100 to 100 + 26 = 126.
int DPISlider::ThumbBottom() const { return m_thumbHeight + Scaled(50, m_scaleValue); }

// Answers 1 and leaves the value alone, whatever the direction or the point.
int DPISlider::OnControlScroll(int, UINT, CPoint) { return 1; }

int DPISlider::SetBkgImage(const wchar_t* fileName)
{
    // m_backgroundHeld keeps the picture alive for the plain pointer m_background. A failed load
    // leaves no background and a size of 0, which DrawControl skips, and returns 0 without a
    // repaint.
    m_backgroundHeld = ImageStore::Load(GetSkinDirectory() + fileName);
    Gdiplus::Image* image = m_backgroundHeld.get();
    m_background = image;
    m_backgroundWidth = image ? static_cast<int>(image->GetWidth()) : 0;
    m_backgroundHeight = image ? static_cast<int>(image->GetHeight()) : 0;
    if (!image)
        return 0;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void DPISlider::SetDPIDesc(CString minimumLabel, CString maximumLabel)
{
    m_minimumLabel = minimumLabel;
    m_maximumLabel = maximumLabel;
    UpdateControl(RepaintContent, 0);
}

void DPISlider::DrawLabels(Gdiplus::Graphics& graphics)
{
    // Without a font family the slider is drawn without its labels.
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    if (!family)
        return;
    const float s = m_scaleValue;
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize) * s, m_fontStyle, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush(m_textColor);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(0x1800);
    // The labels, their boxes and their font at the slider's scale: either side of the ticks, with room for the
    // widest value.
    graphics.DrawString(m_minimumLabel, -1, &font, Gdiplus::RectF(10 * s, 30 * s, 50 * s, 20 * s), &format, &brush);
    graphics.DrawString(m_maximumLabel, -1, &font, Gdiplus::RectF(850 * s, 30 * s, 55 * s, 20 * s), &format, &brush);
}

void DPISlider::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        if (m_background)
            MRender::DrawImageFrame(
                graphics, m_background, CRect(0, 0, width, height), 0, 0, m_backgroundWidth, m_backgroundHeight, 10);
        Gdiplus::Pen tickPen(Gdiplus::Color(0xFFFFFFFF), 1);
        int ticks = Scaled(TickCount, m_scaleValue);
        // Start, gap and count have to match PlaceTrack, or the thumb would stand beside its tick.
        // At a scale of 1 the marks run from x = 80 to 80 + 42 * 18 = 836.
        for (int tick = 0, x = Scaled(TrackStart, m_scaleValue); tick < ticks; ++tick, x += TickSpacing)
            graphics.DrawLine(&tickPen, x, Scaled(30, m_scaleValue), x, Scaled(45, m_scaleValue));
        DrawLabels(graphics);
        // The thumb's rectangle is in the same coordinates as m_rect while the buffer starts at 0,
        // 0, so the slider's own corner is taken off.
        if (m_image && m_valueKnown)
            graphics.DrawImage(m_image,
                Gdiplus::Rect(m_thumbRect.left - m_rect.left, m_thumbRect.top - m_rect.top,
                    Scaled(m_frameWidth, m_scaleValue), Scaled(m_frameHeight, m_scaleValue)),
                0, 0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
    });
}

const CString& DPISlider::GetMinimumLabel() const { return m_minimumLabel; }

const CString& DPISlider::GetMaximumLabel() const { return m_maximumLabel; }

void DPISlider::SetValueKnown(bool known)
{
    // The exchange stores the new value and returns the old one in a single step, so when two
    // threads set the same value only one of them asks for the repaint.
    if (m_valueKnown.exchange(known) != known)
        UpdateControl(RepaintContent, 0);
}

bool DPISlider::IsValueKnown() const { return m_valueKnown; }

// The thumb has no faces for hover or press: DrawControl takes its picture from the left edge in
// every state.
int DPISlider::ImageFrames() const { return 1; }

void DPISlider::BeforeStateRepaint() { SetUpdate(0, 0); }

void DPISlider::SetScaleValue(float scale)
{
    if (scale == m_scaleValue)
        return;
    // Stored before the rectangle is set again, because the placing methods read the scale from
    // this field.
    m_scaleValue = scale;
    // The thumb's place depends on the scale, whichever of the rectangle and the scale is given first.
    SetControlRect(m_rect);
    UpdateControl(RepaintContent, 0);
}
}
