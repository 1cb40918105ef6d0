/*
 * Shows a horizontal scroll bar as a thin line with a thumb on it. MScroll does the range, thumb
 * and mouse work along the axis that AlongAxis reports, here left to right. The image comes from
 * the paint manager, so none can be set before InitControl has supplied one. Drawing rebuilds the
 * buffer when m_update is not set and then copies it to the window.
 */
#include "ui/controls/CScrollHorizontal.h"

#include "ui/core/ImgResInfo.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int LibraryResource = 0;
    constexpr int RowCount = 4;
    constexpr int CapSize = 6;
    constexpr Gdiplus::ARGB LineColour = 0xC8141414;

}

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, CRect rect, int visible)
    : MScroll(parent, id, rect, visible)
{
    SetRange();
}

MScroll::Axis CScrollHorizontal::AlongAxis() const { return { m_rect.left, m_rect.right }; }

void CScrollHorizontal::InitControl(PaintManager* manager)
{
    MScroll::InitControl(manager);
    if (!m_manager)
        return;
    // Both overloads ignore the last argument and divide the image by RowCount.
    if (UINT id = m_manager->GetScrollHID())
        SetImage(id, CString(L"PNG"), 4);
    else
        SetImage(L"img_scroll_h.png", 1);
}

int CScrollHorizontal::TakeBarImage(ImgResInfo* info)
{
    // A failed load returns 0 and leaves the previous image and row size in place.
    if (!info || !info->image)
        return 0;
    m_image = info->image;
    m_frameWidth = static_cast<int>(info->image->GetWidth());
    m_frameHeight = static_cast<int>(info->image->GetHeight()) / RowCount;
    return 1;
}

int CScrollHorizontal::SetImage(UINT resourceId, CString resourceType, int)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(resourceId, resourceType, 1, LibraryResource));
}

int CScrollHorizontal::SetImage(const wchar_t* fileName, int)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(fileName, 1));
}

void CScrollHorizontal::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        BitBlt(m_memDC, 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
        // When there is nothing to scroll, the buffer holds only the background and the bar is
        // invisible.
        if (m_needed) {
            {
                // The inner block ends this Graphics before DrawRange opens another one on the
                // same device context.
                Gdiplus::Graphics graphics(m_memDC);
                Gdiplus::Pen line(Gdiplus::Color(LineColour), 1.0f);
                graphics.DrawLine(&line, 0, height / 2, width, height / 2);
            }
            // Row 0 of the image is unused: rows 1 to 3 are normal, hovered and dragged.
            CRect thumb(m_thumb.left - m_rect.left, 0, m_thumb.right - m_rect.left, height);
            // With rows 24 high, state 0 reads from y 24 and state 2 from y 72.
            DrawRange(m_memDC, thumb, m_frameHeight * (m_thumbState + 1));
        }
    }
    BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

void CScrollHorizontal::DrawRange(HDC& dc, CRect rect, int sourceOffset)
{
    // The image must be wider than both caps together, 12 pixels, or no middle is left to stretch.
    if (!m_image || m_frameWidth <= 2 * CapSize)
        return;
    Gdiplus::Graphics graphics(dc);
    int middle = m_frameWidth - 2 * CapSize;
    auto slice = [&](int x, int w, int sourceX, int sourceW) {
        graphics.DrawImage(m_image, Gdiplus::Rect(x, rect.top, w, rect.Height()), sourceX, sourceOffset, sourceW,
            m_frameHeight, Gdiplus::UnitPixel);
    };
    // The caps keep their width and only the middle stretches: a thumb 40 wide from an image 30
    // wide is drawn as 6, 28 and 6, with 18 source pixels spread over the 28.
    slice(rect.left, CapSize, 0, CapSize);
    slice(rect.left + CapSize, rect.Width() - 2 * CapSize, CapSize, middle);
    slice(rect.right - CapSize, CapSize, m_frameWidth - CapSize, CapSize);
}

// The mouse handlers pass on the point and drop the flags.
int CScrollHorizontal::OnControlMouseMove(UINT, CPoint point) { return HandleMouseMove(point); }
int CScrollHorizontal::OnControlLButtonDown(UINT, CPoint point) { return HandleButtonDown(point); }
int CScrollHorizontal::OnControlLButtonUp(UINT, CPoint point) { return HandleButtonUp(point); }
int CScrollHorizontal::MoveRange(int delta) { return MoveThumb(delta); }
int CScrollHorizontal::SetRange() { return ComputeRange(m_range, false); }

}
