/*
 * Paints a plain rectangle in one of three ways: solid, solid with a frame, or faded between two
 * strengths. The setters store their values and ask for a repaint; DrawControl then chooses. A
 * fade takes precedence, so a frame is not drawn while either fade value is non-zero.
 */
#include "ui/controls/CArea.h"

#include "ui/core/MRender.h"

namespace DUI {

namespace {

    // The fill is always drawn at alpha 254, whatever the high byte of the colour holds.
    Gdiplus::Color FillColor(COLORREF color)
    {
        // COLORREF keeps red in its lowest byte and GDI+ wants it above green and blue, so the
        // bytes are reordered: RGB(0x10, 0x20, 0x30) becomes 0xFE102030.
        return Gdiplus::Color(0xFEu << 24 | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color));
    }

}

CArea::CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1)
{
}

void CArea::SetTransparent(int startFade, int endFade, COLORREF color)
{
    m_startFade = startFade;
    m_endFade = endFade;
    m_color = color;
    UpdateControl(RepaintContent, 0);
}

void CArea::SetFrame(int frame, Gdiplus::Color frameColor, int)
{
    m_frame = frame;
    m_frameColor = frameColor;
    UpdateControl(RepaintContent, 0);
}

void CArea::RenderFade(HDC& dc, const Gdiplus::SolidBrush& brush, int width, int height)
{
    HDC fill = ::CreateCompatibleDC(dc);
    // Made from dc, not from the new memory DC, which still holds a monochrome bitmap and would
    // yield another one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = ::SelectObject(fill, bitmap);
    {
        // The inner scope ends this Graphics before the DC is used as the source of the
        // transition.
        Gdiplus::Graphics graphics(fill);
        graphics.FillRectangle(&brush, 0, 0, width, height);
    }
    CRect whole(0, 0, width, height);
    // 1 fades vertically and 0 horizontally; another direction draws nothing.
    if (m_direction == 1)
        MRender::DrawVerticalTransition(m_memDC, fill, whole, whole, m_startFade, m_endFade);
    else if (m_direction == 0)
        MRender::DrawHorizontalTransition(m_memDC, fill, whole, whole, m_startFade, m_endFade);
    ::SelectObject(fill, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(fill);
}

void CArea::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::SolidBrush brush(FillColor(m_color));
        if (m_startFade || m_endFade) {
            RenderFade(dc, brush, width, height);
        } else {
            Gdiplus::Graphics graphics(m_memDC);
            if (m_frame) {
                Gdiplus::SolidBrush frameBrush(m_frameColor);
                // The frame colour covers everything and the fill goes on top, inset by one pixel:
                // 10 x 6 leaves 8 x 4. Any non-zero m_frame gives this same thickness, and at 2
                // pixels or less only the frame colour shows.
                graphics.FillRectangle(&frameBrush, 0, 0, width, height);
                if (width > 2 && height > 2)
                    graphics.FillRectangle(&brush, 1, 1, width - 2, height - 2);
            } else {
                graphics.FillRectangle(&brush, 0, 0, width, height);
            }
        }
    });
}

}
