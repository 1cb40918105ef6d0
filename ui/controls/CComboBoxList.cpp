/*
 * Keeps the rows on the heap, draws those in view into a memory bitmap and copies the visible part
 * to the window. Drawing also stores the visible range and the rectangle of each row in it, and
 * the mouse hit test depends on both, so rows can be hit only after a draw. The bar's position is
 * turned into a pixel offset by ScrollOffset. A press takes over the hovered row and the release
 * reports it to the parent; the keyboard moves the same hover row and sends the same report.
 */
#include "ui/controls/CComboBoxList.h"

#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    // Up to this many rows AddItem leaves the bar alone; it is also the number of rows in a Page
    // Up or Page Down step.
    constexpr int RowsWithoutBar = 8;
    constexpr int WheelLineSteps = 6;
    // Sent as the last argument of a choice report, whether it comes from the mouse or from Enter.
    constexpr LPARAM RowChosen = 19;

}

CComboBoxList::CComboBoxList(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible)
    , m_colors { Gdiplus::Color(0xFF191919), Gdiplus::Color(0xFF191919), Manager::m_select_color,
        Manager::m_select_color }
{
    InitializeCriticalSection(&m_itemLock);
    m_format.SetAlignment(Gdiplus::StringAlignmentNear);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
}

CComboBoxList::~CComboBoxList()
{
    {
        // The inner block lets the guard leave the lock before DeleteCriticalSection destroys it.
        CriticalSectionLock guard(&m_itemLock);
        for (ComboItem* item : m_items)
            delete item;
        m_items.clear();
    }
    DeleteCriticalSection(&m_itemLock);
}

void CComboBoxList::Repaint(int flag)
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

int CComboBoxList::AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color)
{
    int count;
    {
        CriticalSectionLock guard(&m_itemLock);
        // The list owns this copy and deletes it in DelAllItems or the destructor. Null text or
        // icon becomes an empty string, and the rectangle is filled in later by DrawControl.
        m_items.push_back(new ComboItem { text ? text : L"", icon ? icon : L"", color, data, {} });
        count = static_cast<int>(m_items.size());
    }
    if (count > RowsWithoutBar)
        FitScrollBar();
    return count - 1;
}

int CComboBoxList::DelAllItems()
{
    {
        CriticalSectionLock guard(&m_itemLock);
        if (m_items.empty())
            return 0;
        m_title.Empty();
        for (ComboItem* item : m_items)
            delete item;
        m_items.clear();
        // The old indexes would point into the emptied list; -1 means no row.
        m_hoverRow = -1;
        m_pressedRow = -1;
    }
    Repaint(RepaintContent);
    return 0;
}

int CComboBoxList::GetItemCount()
{
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(m_items.size());
}

int CComboBoxList::GetListHeight() { return GetItemCount() * m_rowHeight; }

// DrawControl divides by the row height, so it must stay at 1 or more.
void CComboBoxList::SetRowHeight(int height) { m_rowHeight = std::max(height, 1); }

void CComboBoxList::FitScrollBar()
{
    if (!m_vertical)
        return;
    int content = GetListHeight();
    int needed = m_rect.Height() < content ? 1 : 0;
    // The bar is switched and its area repainted only when the need changes: 10 rows of 30 need
    // 300 pixels, so a 240-high list shows it and a 300-high one does not.
    if ((m_vertical->IsVisible() != 0) != (needed != 0)) {
        m_vertical->SetControlVisible(needed);
        if (m_parent)
            m_parent->OnControlUpdate(m_vertical->GetRect(), RepaintContent, m_vertical);
    }
    m_vertical->SetScrollMaxRange(content);
}

void CComboBoxList::SetControlRect(CRect rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls) {
            UINT id = child->GetControlID();
            if (id != VerticalBarId && id != HorizontalBarId)
                continue;
            const CRect swept = PlaceBar(child, rect);
            if (child->IsVisible() && m_parent)
                m_parent->OnControlUpdate(swept, RepaintContent, child);
        }
    }
    // A new height can change whether the rows fit, so this runs after the bar has been moved and
    // repaints it at its new place.
    FitScrollBar();
}

int CComboBoxList::ScrollOffset() const
{
    int range = m_vertical ? m_vertical->GetScrollMaxRange() : 0;
    if (range <= 0)
        return 0;
    int rows = static_cast<int>(m_items.size());
    // Maps positions 0 to range onto offsets 0 to the height that does not fit. With 20 rows of 30
    // in a 240-high list, 360 pixels are hidden and the range is 600, so position 300 gives 300 *
    // 360 / 600 = 180. Multiplying first keeps the integer division from losing the fraction
    // early.
    return (m_rowHeight * rows - m_rect.Height()) * m_vertical->GetScrollCurrentPos() / range;
}

void CComboBoxList::DrawControl(HDC& dc, CRect)
{
    int height = m_rect.Height();
    int width = m_rect.Width() - (m_vertical && m_vertical->IsVisible() ? m_barThickness : 0);
    if (width <= 0 || height <= 0)
        return;
    CriticalSectionLock guard(&m_itemLock);
    int rows = static_cast<int>(m_items.size());
    int offset = ScrollOffset();
    // With rows of 30, a height of 240 and an offset of 100, the first row is 3 and the last is
    // 340 / 30 = 11, if there are that many. The buffer then needs 9 * 30 = 270 pixels, and the
    // copy to the window starts 100 - 90 = 10 pixels down, which hides the scrolled-off part of
    // row 3.
    m_firstVisible = std::max(offset / m_rowHeight, 0);
    m_lastVisible = std::max(std::min((height + offset) / m_rowHeight, rows - 1), 0);
    int bufferHeight = std::max(height, m_rowHeight * (m_lastVisible - m_firstVisible + 1));
    m_firstRowOffset = std::max(offset - m_rowHeight * m_firstVisible, 0);

    if (!m_update) {
        UpdateMemDC(dc, width, bufferHeight);
        MRender::FillSolidRect(m_memDC, 0, 0, width, bufferHeight, RGB(255, 255, 255));
        HDC memory = m_memDC;
        // The target starts at m_firstRowOffset because the final copy reads the bitmap from that
        // height.
        MRender::DrawVerticalTransition(memory, dc, CRect(0, m_firstRowOffset, width, m_firstRowOffset + height),
            CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.bottom), 0, 0);
        if (rows > 0) {
            Gdiplus::Graphics graphics(m_memDC);
            Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
            graphics.SetTextRenderingHint(m_renderingHint);
            Gdiplus::SolidBrush brush(m_textColor);
            for (int row = m_firstVisible; row <= m_lastVisible; ++row) {
                int k = row - m_firstVisible;
                ComboItem* item = m_items[static_cast<size_t>(row)];
                // The bitmap counts from the first visible row, but the hit test needs the
                // window's coordinates, so the control's origin is added and the partial first row
                // taken off. With a first-row offset of 10, the first visible row starts 10 pixels
                // above the list.
                item->rect = RECT { m_rect.left, m_rect.top + m_rowHeight * k - m_firstRowOffset,
                    m_rect.right - m_barThickness, m_rect.top + m_rowHeight * (k + 1) - m_firstRowOffset };
                // The highlight is the image's second frame, one frame width in from the left.
                // Without an image no row is highlighted.
                if ((row == m_pressedRow || row == m_hoverRow) && m_image) {
                    graphics.DrawImage(m_image, Gdiplus::Rect(0, m_rowHeight * k, width, m_rowHeight - 1), m_frameWidth,
                        0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
                }
                if (item->text.IsEmpty() || !family)
                    continue;
                Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
                Gdiplus::RectF layout(2.0f, static_cast<float>(m_rowHeight * k), static_cast<float>(width),
                    static_cast<float>(m_rowHeight));
                graphics.DrawString(item->text, item->text.GetLength(), &font, layout, &m_format, &brush);
            }
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, m_firstRowOffset, SRCCOPY);
}

int CComboBoxList::OnControlMouseMove(UINT, CPoint point)
{
    int previous;
    {
        CriticalSectionLock guard(&m_itemLock);
        if (m_items.empty())
            return 0;
        previous = m_hoverRow;
        if (m_rect.PtInRect(point)) {
            // While the pointer stays on the same row there is nothing to search or repaint.
            if (m_hoverRow >= 0 && m_hoverRow < static_cast<int>(m_items.size())
                && ::PtInRect(&m_items[static_cast<size_t>(m_hoverRow)]->rect, point))
                return 1;
            m_hoverRow = -1;
            // The index is negative until the first draw, when no row has a rectangle yet.
            if (m_firstVisible >= 0) {
                // The list may have been emptied and refilled with fewer rows since the last draw,
                // so the stored index is limited to the current count.
                int last = std::min(m_lastVisible, static_cast<int>(m_items.size()) - 1);
                for (int row = m_firstVisible; row <= last; ++row) {
                    if (::PtInRect(&m_items[static_cast<size_t>(row)]->rect, point)) {
                        m_hoverRow = row;
                        break;
                    }
                }
            }
        } else {
            m_hoverRow = -1;
        }
    }
    if (m_hoverRow != previous)
        Repaint(RepaintContent);
    return 1;
}

int CComboBoxList::OnControlLButtonDown(UINT, CPoint)
{
    if (!GetItemCount())
        return 0;
    // The press takes the row that the last mouse move found, not the point it is given; with no
    // hovered row it stores -1, and the release then reports nothing.
    if (m_pressedRow != m_hoverRow) {
        m_pressedRow = m_hoverRow;
        Repaint(RepaintContent);
    }
    return 0;
}

int CComboBoxList::OnControlLButtonUp(UINT, CPoint)
{
    if (m_pressedRow != -1 && m_parent)
        m_parent->OnBaseMessage(m_id, NotifyActionDone, static_cast<WPARAM>(m_pressedRow), RowChosen);
    return 0;
}

int CComboBoxList::OnControlScroll(int, UINT direction, CPoint)
{
    if (!m_vertical || GetListHeight() <= m_rect.Height())
        return 0;
    int previous = m_vertical->GetScrollCurrentPos();
    int step = WheelLineSteps * m_vertical->GetScrollStep();
    // Direction 1 moves down the list and other values move up, stopping at both ends.
    int position = std::clamp(previous + (direction == 1 ? step : -step), 0, m_vertical->GetScrollMaxRange());
    m_vertical->SetScrollCurrentPos(position);
    // Reading the position back avoids a repaint when the bar was already at its end.
    if (m_vertical->GetScrollCurrentPos() != previous)
        Repaint(RepaintContent);
    return 1;
}

void CComboBoxList::ScrollRowIntoView(int row)
{
    if (!m_vertical || GetListHeight() <= m_rect.Height())
        return;
    int rows = GetItemCount();
    // This is the largest offset, reached at position range. The position set below is rounded up:
    // for 20 rows of 30 in a 250-high list, span is 350 and range 600, so an offset of 20 needs
    // position 35. Position 34 would give 19 and leave the row cut by one pixel.
    int span = m_rowHeight * rows - m_rect.Height();
    int range = m_vertical->GetScrollMaxRange();
    if (span <= 0 || range <= 0)
        return;
    int offset = ScrollOffset();
    int top = row * m_rowHeight;
    // The list moves by the least amount: a row above the view is aligned with its top, a row
    // below with its bottom, and a row in full view moves nothing.
    int wanted = offset;
    if (top < offset)
        wanted = top;
    else if (top + m_rowHeight > offset + m_rect.Height())
        wanted = top + m_rowHeight - m_rect.Height();
    if (wanted == offset)
        return;
    // The position that gives at least the wanted offset.
    m_vertical->SetScrollCurrentPos(std::min((wanted * range + span - 1) / span, range));
}

int CComboBoxList::MoveHover(int rows)
{
    int count = GetItemCount();
    if (!count)
        return 0;
    // Without a highlight, a move down starts at the first row and a move up at the last.
    // Otherwise the target is clamped: with 10 rows, Page Down from row 7 aims at 15 and stops at
    // 9.
    int row = m_hoverRow < 0 ? (rows > 0 ? 0 : count - 1) : std::clamp(m_hoverRow + rows, 0, count - 1);
    // The key still counts as handled when the highlight is already at the end.
    if (row == m_hoverRow)
        return 1;
    m_hoverRow = row;
    // Scrolling comes before the repaint so that the draw works with the new offset.
    ScrollRowIntoView(row);
    Repaint(RepaintContent);
    return 1;
}

int CComboBoxList::ChooseHover()
{
    // With no highlighted row Enter has nothing to choose, and 0 marks the key as not handled.
    if (m_hoverRow < 0 || !m_parent)
        return 0;
    m_pressedRow = m_hoverRow;
    m_parent->OnBaseMessage(m_id, NotifyActionDone, static_cast<WPARAM>(m_pressedRow), RowChosen);
    return 1;
}

int CComboBoxList::OnControlKeyDown(UINT key, UINT, UINT)
{
    constexpr int Page = RowsWithoutBar;
    switch (key) {
    case VK_DOWN:
        return MoveHover(1);
    case VK_UP:
        return MoveHover(-1);
    case VK_NEXT:
        return MoveHover(Page);
    case VK_PRIOR:
        return MoveHover(-Page);
    case VK_HOME:
        return MoveHover(-GetItemCount());
    case VK_END:
        // From a highlighted row, a step of the whole row count always overshoots, and the clamp
        // in MoveHover turns it into the last row.
        return MoveHover(GetItemCount());
    case VK_RETURN:
        return ChooseHover();
    default:
        return 0;
    }
}

LRESULT CComboBoxList::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    // The rows hold no scroll offset of their own; a moved bar only needs a repaint, which reads
    // the new position.
    if (id == VerticalBarId && code == NotifyPositionChanging && m_visible)
        Repaint(RepaintContent);
    return 1;
}

void CComboBoxList::SetTextColor(Gdiplus::Color color) { m_colors[0] = color; }

void CComboBoxList::SetAlignment(UINT horizontal, UINT vertical)
{
    if (horizontal == m_alignment && vertical == m_vAlignment)
        return;
    m_alignment = horizontal;
    m_vAlignment = vertical;
    // Only 0 to 2 index the table. A larger value is stored but leaves the text format as it was.
    if (horizontal <= 2) {
        constexpr Gdiplus::StringAlignment ByValue[]
            = { Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentFar };
        m_format.SetAlignment(ByValue[horizontal]);
    }
    if (vertical == 0)
        m_format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    else if (vertical == 4)
        m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    else if (vertical == 8)
        m_format.SetLineAlignment(Gdiplus::StringAlignmentFar);
    Repaint(RepaintContent);
}

int CComboBoxList::GetHoverRow() const { return m_hoverRow; }

int CComboBoxList::GetFirstVisibleRow() const { return m_firstVisible; }

int CComboBoxList::GetLastVisibleRow() const { return m_lastVisible; }

}
