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
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        ::BitBlt(m_memDC, 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
        Gdiplus::Graphics graphics(m_memDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        Gdiplus::SolidBrush brush(m_color);
        graphics.FillRectangle(&brush, 0, 0, width, height);
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

}
