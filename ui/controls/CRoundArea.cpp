/*
 * Fills its whole rectangle with one brush over the buffered background; setting a colour asks for
 * a content repaint, so the new colour shows without any further call.
 */
#include "ui/controls/CRoundArea.h"

namespace DUI {

CRoundArea::CRoundArea(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1)
{
}

void CRoundArea::SetColor(Gdiplus::Color color)
{
    m_color = color;
    UpdateControl(RepaintContent, 0);
}

void CRoundArea::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush brush(m_color);
        graphics.FillRectangle(&brush, 0, 0, width, height);
    });
}

}
