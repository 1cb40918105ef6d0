/*
 * Draws a vertical scroll bar and passes mouse and range calls on to the shared code of MScroll,
 * telling it through AlongAxis which edges the thumb travels between. Painting goes through a
 * cached memory image, which is rebuilt only while m_update is clear and is then copied to the
 * target. The bar image comes from the paint manager, so both ways of setting it need InitControl
 * to have stored one first.
 */
#include "ui/controls/CScrollVertical.h"

#include "ui/core/ImgResInfo.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int LibraryResource = 0;
    constexpr int ColumnCount = 3;
    constexpr int CapSize = 6;
    constexpr Gdiplus::ARGB TrackColour = 0xFF141414;

}

CScrollVertical::CScrollVertical(MObject* parent, UINT id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible)
{
    SetRange();
}

MScroll::Axis CScrollVertical::AlongAxis() const { return { m_rect.top, m_rect.bottom }; }

void CScrollVertical::InitControl(PaintManager* manager)
{
    MScroll::InitControl(manager);
    if (!m_manager)
        return;
    // An id of zero means that no resource is set, and the image file is used instead.
    if (UINT id = m_manager->GetScrollVID())
        SetImage(id, CString(L"PNG"), 4);
    else
        SetImage(L"img_scroll_v.png", 1);
}

int CScrollVertical::TakeBarImage(ImgResInfo* info)
{
    // Failing here leaves the earlier image and frame sizes in place.
    if (!info || !info->image)
        return 0;
    m_image = info->image;
    // The columns lie side by side, so a 45 pixel wide image gives frames of 15.
    m_frameWidth = static_cast<int>(info->image->GetWidth()) / ColumnCount;
    m_frameHeight = static_cast<int>(info->image->GetHeight());
    return 1;
}

int CScrollVertical::SetImage(UINT resourceId, CString resourceType, int)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(resourceId, resourceType, 1, LibraryResource));
}

int CScrollVertical::SetImage(const wchar_t* fileName, int)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(fileName, 1));
}

void CScrollVertical::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        // The background is copied in first, so a bar that isn't needed shows just what lies
        // behind it.
        BitBlt(m_memDC, 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
        if (m_needed) {
            Gdiplus::Graphics graphics(m_memDC);
            Gdiplus::SolidBrush track { Gdiplus::Color(TrackColour) };
            // The memory image starts at the control's own corner, so window coordinates are
            // shifted: a thumb at 210 in a control at 200 is filled from 10.
            graphics.FillRectangle(&track, m_thumb.left - m_rect.left, 0, m_thumb.Width(), height);
            Gdiplus::SolidBrush thumb { Manager::m_select_color };
            graphics.FillRectangle(
                &thumb, m_thumb.left - m_rect.left, m_thumb.top - m_rect.top, m_thumb.Width(), m_thumb.Height());
        }
    }
    BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

void CScrollVertical::DrawRange(HDC& dc, CRect rect, int sourceOffset)
{
    // Up to 12 pixels of height the two caps would leave no middle to stretch.
    if (!m_image || m_frameHeight <= 2 * CapSize)
        return;
    Gdiplus::Graphics graphics(dc);
    int middle = m_frameHeight - 2 * CapSize;
    auto slice = [&](int y, int h, int sourceY, int sourceH) {
        graphics.DrawImage(m_image, Gdiplus::Rect(rect.left, y, rect.Width(), h), sourceOffset, sourceY, m_frameWidth,
            sourceH, Gdiplus::UnitPixel);
    };
    slice(rect.top, CapSize, 0, CapSize);
    // Only the middle is stretched; a 20 pixel frame drawn 100 high spreads its 8 middle rows over
    // 88.
    slice(rect.top + CapSize, rect.Height() - 2 * CapSize, CapSize, middle);
    slice(rect.bottom - CapSize, CapSize, m_frameHeight - CapSize, CapSize);
}

int CScrollVertical::OnControlMouseMove(UINT, CPoint point) { return HandleMouseMove(point); }
int CScrollVertical::OnControlLButtonDown(UINT, CPoint point) { return HandleButtonDown(point); }
int CScrollVertical::OnControlLButtonUp(UINT, CPoint point) { return HandleButtonUp(point); }
int CScrollVertical::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollVertical::SetRange() { return ComputeRange(m_range, true); }

// With a range of 500 and a control 200 high, 300 is passed on, the offset at which the content's
// end meets the bottom edge.
int CScrollVertical::SetRangeEx()
{
    // The position is a pixel offset into content of height range.
    return ComputeRange(m_range - m_rect.Height(), false);
}

}
