/*
 * Draws a horizontal slider with a round thumb and, if asked for, its value as text. SliderControl
 * supplies the range, the progress and the thumb rectangle, while the overrides here give it the
 * thumb size, the track ends and the frame size of the thumb image. DrawControl paints into the
 * memory DC in coordinates that start at the slider's own corner. DrawTrack is a separate virtual
 * step, so a derived slider can change the track and keep the rest.
 */
#include "ui/controls/MSlider.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

#include <cwchar>

namespace DUI {

namespace {

    constexpr int ThumbImageFrames = 4;
    // The round thumb's side at the design size.
    constexpr int ThumbSide = 20;

}

MSlider::MSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : SliderControl(parent, id, rect, visible, enabled)
{
    // These calls reach MSlider's own overrides, which the base constructor could not do, as the
    // MSlider part did not exist then.
    SetProgress(0);
    SetControlRect(rect);
}

MSlider::~MSlider() = default;

const wchar_t* MSlider::GetClassNameW() { return L"MSlider"; }

// The thumb and the track's ends at the slider's draw scale.
void MSlider::PlaceTrack(const CRect& rect)
{
    m_thumbWidth = DrawScaled(ThumbSide);
    m_thumbHeight = DrawScaled(ThumbSide);
    // The inset is half the image frame's width, not half the drawn thumb's. At a scale of one, a
    // frame 20 wide turns a slider from 0 to 200 into a track from 10 to 190.
    m_trackLeft = rect.left + DrawScaled(m_thumbFrameWidth) / 2;
    m_trackRight = rect.right - DrawScaled(m_thumbFrameWidth) / 2;
}

CSize MSlider::ThumbFrameSize() const { return CSize(m_thumbFrameWidth, m_thumbFrameHeight); }

// On failure the earlier image and sizes stay in place. The track ends are not worked out again
// here; they follow the new frame width when PlaceTrack next runs.
int MSlider::SetThumbImage(const wchar_t* fileName)
{
    if (!m_manager)
        return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(fileName, ThumbImageFrames);
    if (!info)
        return 0;
    m_thumbImage = info->image;
    m_thumbFrameWidth = info->frameWidth;
    m_thumbFrameHeight = info->height;
    // The frame size fills in only for a thumb size that is still zero, so sizes set by PlaceTrack
    // win.
    if (m_thumbWidth == 0)
        m_thumbWidth = m_thumbFrameWidth;
    if (m_thumbHeight == 0)
        m_thumbHeight = m_thumbFrameHeight;
    return 1;
}

void MSlider::DrawTrack(Gdiplus::Graphics& graphics, int width, int height)
{
    Gdiplus::Pen pen(Gdiplus::Color(TrackColor), 2);
    graphics.DrawLine(&pen, m_thumbWidth / 2, height / 2, width - m_thumbWidth / 2, height / 2);
}

void MSlider::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        DrawTrack(graphics, width, height);
        // An empty or reversed range gets the bare track, without a thumb or a coloured part.
        if (m_minimum < m_maximum) {
            CRect thumb = m_thumbRect;
            // The thumb rectangle shares its coordinates with m_rect, while the memory DC starts
            // at 0, 0.
            thumb.OffsetRect(-m_rect.left, -m_rect.top);
            Gdiplus::Color select = Manager::GetSelectColor();
            Gdiplus::Pen pen(select, 2);
            // The line stops half a thumb short of the thumb's right edge, and the ellipse painted
            // next covers its end.
            graphics.DrawLine(&pen, m_thumbWidth / 2, height / 2, thumb.right - m_thumbWidth / 2, height / 2);
            Gdiplus::SolidBrush brush(select);
            graphics.FillEllipse(&brush, static_cast<Gdiplus::REAL>(thumb.left),
                static_cast<Gdiplus::REAL>((height - m_thumbHeight) / 2), static_cast<Gdiplus::REAL>(m_thumbWidth),
                static_cast<Gdiplus::REAL>(m_thumbHeight));
        }
        Gdiplus::FontFamily* family = m_showText ? GetFontFamily(m_fontFace) : nullptr;
        if (family) {
            CString text;
            // The progress is divided by TextScale for display, and a percent sign follows only
            // when the maximum is exactly 100.
            text.Format(L"%s%d%s", static_cast<const wchar_t*>(m_title), GetProgress() / TextScale(),
                m_maximum == 100 ? L"%" : L"");
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush textBrush(m_textColor);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetFormatFlags(0x1800);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
            graphics.DrawString(text, -1, &font,
                Gdiplus::RectF(0, static_cast<Gdiplus::REAL>(height - 20), static_cast<Gdiplus::REAL>(width), 20),
                &format, &textBrush);
        }
    });
}

void MSlider::SetShowText(int show) { m_showText = show; }

int MSlider::ImageFrames() const { return 4; }

}
