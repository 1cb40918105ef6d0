#include "ui/core/CScrollVertical.h"

#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int ColumnCount = 3;
    constexpr Gdiplus::ARGB TrackColour = 0xFF141414;

}

CScrollVertical::CScrollVertical(MObject* parent, UINT id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible)
{
    SetRange();
}

MScroll::Axis CScrollVertical::AlongAxis() const { return { m_rect.top, m_rect.bottom, true }; }

void CScrollVertical::InitControl(PaintManager* manager)
{
    MScroll::InitControl(manager);
    if (m_manager)
        LoadDefaultBarImage(m_manager->GetScrollVID(), L"img_scroll_v.png");
}

int CScrollVertical::SetImage(UINT resourceId, CString resourceType, int)
{
    return SetBarImage(resourceId, resourceType, ColumnCount, 1);
}

int CScrollVertical::SetImage(const wchar_t* fileName, int) { return SetBarImage(fileName, ColumnCount, 1); }

void CScrollVertical::DrawControl(HDC& dc, CRect)
{
    DrawCached(dc, [this](int, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        Gdiplus::SolidBrush track { Gdiplus::Color(TrackColour) };
        graphics.FillRectangle(&track, m_thumb.left - m_rect.left, 0, m_thumb.Width(), height);
        Gdiplus::SolidBrush thumb { Manager::m_select_color };
        graphics.FillRectangle(
            &thumb, m_thumb.left - m_rect.left, m_thumb.top - m_rect.top, m_thumb.Width(), m_thumb.Height());
    });
}

int CScrollVertical::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollVertical::SetRange() { return ComputeRange(m_range, true); }

int CScrollVertical::SetRangeEx()
{
    // The position is a pixel offset into content of height range.
    return ComputeRange(m_range - m_rect.Height(), false);
}

}
