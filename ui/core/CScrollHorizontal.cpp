#include "ui/core/CScrollHorizontal.h"

#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int RowCount = 4;
    constexpr Gdiplus::ARGB LineColour = 0xC8141414;

}

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible)
{
    SetRange();
}

MScroll::Axis CScrollHorizontal::AlongAxis() const { return { m_rect.left, m_rect.right, false }; }

void CScrollHorizontal::InitControl(PaintManager* manager)
{
    MScroll::InitControl(manager);
    if (m_manager)
        LoadDefaultBarImage(m_manager->GetScrollHID(), L"img_scroll_h.png");
}

int CScrollHorizontal::SetImage(UINT resourceId, CString resourceType, int)
{
    return SetBarImage(resourceId, resourceType, 1, RowCount);
}

int CScrollHorizontal::SetImage(const wchar_t* fileName, int) { return SetBarImage(fileName, 1, RowCount); }

void CScrollHorizontal::DrawControl(HDC& dc, CRect)
{
    DrawCached(dc, [this](int width, int height) {
        {
            Gdiplus::Graphics graphics(m_memDC);
            Gdiplus::Pen line(Gdiplus::Color(LineColour), 1.0f);
            graphics.DrawLine(&line, 0, height / 2, width, height / 2);
        }
        // Row 0 of the image is unused: rows 1 to 3 are normal, hovered and dragged.
        CRect thumb(m_thumb.left - m_rect.left, 0, m_thumb.right - m_rect.left, height);
        DrawRange(m_memDC, thumb, m_frameHeight * (m_thumbState + 1));
    });
}

int CScrollHorizontal::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollHorizontal::SetRange() { return ComputeRange(m_range, false); }

}
