/*
 * Keeps the arithmetic of a scroll bar: range, page and position become a thumb rectangle along
 * one axis, and thumb drags become a position again. MoveRange, SetRange and SetRangeEx do nothing
 * here; they are the virtual points where a derived bar plugs in the shared MoveThumb and
 * ComputeRange. ComputeRange also decides m_needed, and until that is set the mouse handlers
 * ignore input and DrawCached paints no bar.
 */
#include "ui/core/MScroll.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/PaintManager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr UINT FirstEndButton = 4;
    constexpr UINT LastEndButton = 7;
    constexpr int MinimumThumb = 100;
    constexpr int ShortTrackMargin = 50;
    constexpr int LibraryResource = 0;
    constexpr int CapSize = 6;

}

MScroll::MScroll(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1)
{
}

void MScroll::DrawControl(HDC&, CRect) { }

LRESULT MScroll::OnMessage(UINT id, UINT, WPARAM, LPARAM lParam)
{
    // End buttons: children 1 and 3 step back, 2 and 4 forward.
    constexpr LPARAM Clicked = 2;
    if (lParam != Clicked)
        return 0;
    // The step goes to MoveRange, so here m_rowStep counts thumb pixels, while ScrollRow counts it
    // in units of the range.
    if (id == 1 || id == 3)
        return MoveRange(-m_rowStep);
    if (id == 2 || id == 4)
        return MoveRange(m_rowStep);
    return 0;
}

void MScroll::SetControlRect(CRect rect)
{
    // The rectangle must be stored before SetRange, because AlongAxis reads it, and SetRange must
    // run before the loop, because an override can change m_needed, which sets the visibility of
    // the end buttons.
    m_rect = rect;
    SetRange();
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        UINT id = child->GetControlID();
        if (id < FirstEndButton || id > LastEndButton)
            continue;
        CRect placed = rect;
        if (id == 4)
            placed.right = rect.left + m_endSize;
        else if (id == 5)
            placed.left = rect.right - m_endSize;
        else if (id == 6)
            placed.bottom = rect.top + m_endSize;
        else
            placed.top = rect.bottom - m_endSize;
        CRect old = child->GetRect();
        child->SetControlRect(placed);
        child->SetControlVisible(m_needed);
        if (child->IsVisible() && m_parent) {
            CRect both;
            // The union covers both the old and the new place, so the area the button has left is
            // repainted too.
            both.UnionRect(&old, &placed);
            m_parent->OnControlUpdate(both, RepaintContent, child);
        }
    }
}

int MScroll::MoveRange(int) { return 0; }
int MScroll::SetRange() { return 0; }
int MScroll::SetRangeEx() { return 0; }

// The position is stored as given, without the clamping that ScrollRow does.
int MScroll::SetScrollCurrentPos(int pos)
{
    m_position = pos;
    SetRange();
    return 1;
}

int MScroll::SetScrollCurrentPosEx(int pos)
{
    m_position = pos;
    SetRangeEx();
    return 1;
}

int MScroll::SetScrollMaxRange(int range)
{
    m_range = range;
    // An automatic page was derived from the old range, so it is zeroed to make
    // ChoosePageAndThumbLength pick a new one. A page set by the owner is kept.
    if (m_autoPage)
        m_page = 0;
    SetRange();
    return 1;
}

// A page of 0 asks for an automatic page here, whereas SetScrollInfo takes 0 as "keep the current
// page". A step of 0 keeps the old step in both.
int MScroll::SetScrollSize(int page, int step)
{
    m_page = page;
    if (page)
        m_autoPage = 0;
    if (step)
        m_rowStep = step;
    SetRange();
    return 1;
}

int MScroll::SetScrollInfo(int range, int pos, int page, int step)
{
    m_range = range;
    m_position = pos;
    if (page) {
        m_page = page;
        m_autoPage = 0;
    }
    if (step)
        m_rowStep = step;
    SetRange();
    return 1;
}

int MScroll::ScrollRow(int rows)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With
    // range 1000 and step 10, three rows from 985 stop at 1000 and return 1; a further call
    // changes nothing and returns 0.
    int moved = std::clamp(m_position + rows * m_rowStep, 0, std::max(m_range, 0));
    bool changed = moved != m_position;
    m_position = moved;
    SetRange();
    return changed ? 1 : 0;
}

// Vertical by default. A horizontal bar overrides this alone to turn the shared helpers to its own
// direction.
MScroll::Axis MScroll::AlongAxis() const { return { m_rect.top, m_rect.bottom, true }; }

void MScroll::SetThumbAlong(int start, int end)
{
    if (AlongAxis().vertical)
        m_thumb = CRect(m_rect.left, start, m_rect.right, end);
    else
        m_thumb = CRect(start, m_rect.top, end, m_rect.bottom);
}

int MScroll::ThumbStart() const { return AlongAxis().vertical ? m_thumb.top : m_thumb.left; }

int MScroll::ThumbEnd() const { return AlongAxis().vertical ? m_thumb.bottom : m_thumb.right; }

// Negative when the bar is shorter than its two end buttons, so callers must allow for that.
int MScroll::TrackLength() const
{
    Axis axis = AlongAxis();
    return axis.end - axis.start - 2 * m_endSize;
}

int MScroll::ThumbLength() const
{
    int track = TrackLength();
    // A range of 0, or a page at least as large as the range, leaves the thumb filling the track.
    if (m_range <= 0 || m_page >= m_range)
        return std::max(track, 0);
    double share = static_cast<double>(m_page) / m_range;
    int length = static_cast<int>(std::max(static_cast<double>(m_endSize / 2), share * track));
    // Small thumbs are raised to 100 pixels, or to 50 less than the track when that is smaller.
    // With page 300 of range 1000, a 268-pixel track gives 80, raised to 100; a 120-pixel track
    // gives 36, raised to 70.
    if (length < MinimumThumb)
        length = track - ShortTrackMargin <= MinimumThumb ? track - ShortTrackMargin : MinimumThumb;
    return std::clamp(length, 0, std::max(track, 0));
}

int MScroll::ChoosePageAndThumbLength()
{
    Axis axis = AlongAxis();
    int length = axis.end - axis.start;
    // A page of 0 means "choose one": the bar's length, or a tenth of the range when the range
    // exceeds ten lengths. For a 300-pixel bar, range 2000 gives 300 and range 5000 gives 500. The
    // choice stays until m_page is zeroed again.
    if (m_page == 0) {
        m_page = length;
        if (m_range > 10 * length)
            m_page = m_range / 10;
        m_autoPage = 1;
    }
    return ThumbLength();
}

// Places the thumb at the fraction m_position / positionBase of the free track. For a bar from 0
// to 300 with end size 16, range 1000 and page 300, the thumb is 100 long and 168 pixels are free;
// position 500 of base 1000 gives 16 + 84, so it spans 100 to 200. A base of 0 or less puts it at
// the track's start.
int MScroll::ComputeRange(int positionBase, bool correctOverrun)
{
    Axis axis = AlongAxis();
    int track = TrackLength();
    int length = ChoosePageAndThumbLength();
    int free = track - length;
    double share = positionBase > 0 ? static_cast<double>(m_position) / positionBase : 0.0;
    double start = axis.start + m_endSize + share * free;
    // The max keeps the upper bound at or above the lower one on very short bars, as std::clamp
    // needs.
    start = std::clamp(start, static_cast<double>(axis.start + m_endSize),
        static_cast<double>(std::max(axis.start + m_endSize, axis.end - m_endSize - m_endSize / 2)));
    int thumbStart = static_cast<int>(start);
    SetThumbAlong(thumbStart, thumbStart + length);
    if (correctOverrun && ThumbEnd() > axis.end) {
        SetThumbAlong(axis.end - length, axis.end);
        m_position = free > 0 ? (ThumbStart() - axis.start - m_endSize) * m_range / free : 0;
    }
    m_needed = m_page < m_range ? 1 : 0;
    return m_position;
}

int MScroll::MoveThumb(int delta)
{
    if (delta == 0)
        return 0;
    Axis axis = AlongAxis();
    // The move is cut to what the track allows. A thumb at 100 to 200 on a track ending at 284
    // moves by 84 when asked for 200, and the drag code relies on getting that 84 back.
    if (delta < 0)
        delta = std::max(delta, axis.start + m_endSize - ThumbStart());
    else
        delta = std::min(delta, axis.end - m_endSize - ThumbEnd());
    if (delta == 0)
        return 0;
    SetThumbAlong(ThumbStart() + delta, ThumbEnd() + delta);
    int free = TrackLength() - ThumbLength();
    // Widened to 64 bits because range times pixels can overflow an int. At the far end the
    // thumb's offset equals the free length, so the position is exactly m_range.
    m_position = free > 0
        ? static_cast<int>(static_cast<long long>(m_range) * (ThumbStart() - m_endSize - axis.start) / free)
        : 0;
    // Raised around the repaint and the notification, so an owner asking IsChangeing meanwhile can
    // tell that the bar itself is moving.
    m_changing = 1;
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, RepaintContent, this);
    SendMessageW(NotifyScrolled, static_cast<WPARAM>(m_position), 0);
    m_changing = 0;
    return delta;
}

int MScroll::HandleMouseMove(CPoint point)
{
    if (!m_needed || !m_enabled)
        return 0;
    if (m_thumbState == 2) {
        int applied = MoveRange(AlongOf(point) - m_dragAnchor);
        // Only the applied part moves the anchor. If the pointer goes from 150 to 250 but the
        // thumb moves 84, the anchor is 234, and the thumb starts back only once the pointer is
        // below 234.
        m_dragAnchor += applied;
        return 1;
    }
    int inside = m_pointerInside;
    int state = m_thumbState;
    if (!m_pressed) {
        m_pointerInside = m_rect.PtInRect(point) ? 1 : 0;
        // Thumb states are 0 for idle, 1 for the pointer over it and 2 for a drag.
        m_thumbState = m_pointerInside && m_thumb.PtInRect(point) ? 1 : 0;
    }
    if (state == m_thumbState && inside == m_pointerInside && m_update)
        return 0;
    Repaint();
    return 1;
}

int MScroll::HandleButtonDown(CPoint point)
{
    if (!m_needed || !m_enabled)
        return 0;
    if (m_thumb.PtInRect(point)) {
        int state = m_thumbState;
        m_thumbState = 2;
        m_dragAnchor = AlongOf(point);
        if (state == 2)
            return 0;
        Repaint();
        return 1;
    }
    if (!m_rect.PtInRect(point) || m_range <= 0)
        return 0;
    // A click beside the thumb moves it by the page's share of the track in pixels, 268 * 300 /
    // 1000 = 80. The range check above also prevents a division by zero.
    int step = static_cast<int>(static_cast<long long>(TrackLength()) * m_page / m_range);
    return MoveRange(AlongOf(point) < ThumbStart() ? -step : step);
}

int MScroll::HandleButtonUp(CPoint point)
{
    if (!m_needed || !m_enabled)
        return 0;
    m_dragAnchor = -1;
    int state = m_thumbState;
    m_thumbState = m_thumb.PtInRect(point) ? 1 : 0;
    if (state == m_thumbState)
        return 0;
    Repaint();
    return 1;
}

int MScroll::AlongOf(CPoint point) const { return AlongAxis().vertical ? point.y : point.x; }

void MScroll::Repaint()
{
    SetUpdate(0, 0);
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, RepaintState, this);
}

int MScroll::OnControlMouseMove(UINT, CPoint point) { return HandleMouseMove(point); }
int MScroll::OnControlLButtonDown(UINT, CPoint point) { return HandleButtonDown(point); }
int MScroll::OnControlLButtonUp(UINT, CPoint point) { return HandleButtonUp(point); }

int MScroll::SetBarImage(UINT resourceId, const CString& resourceType, int columns, int rows)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(resourceId, resourceType, 1, LibraryResource), columns, rows);
}

int MScroll::SetBarImage(const wchar_t* fileName, int columns, int rows)
{
    if (!m_manager)
        return 0;
    return TakeBarImage(m_manager->AddImgResInfo(fileName, 1), columns, rows);
}

// On failure the previous image and frame size stay in force. Columns and rows must not be 0, and
// the division drops leftover pixels: a 74-pixel sheet in 4 columns gives frames of 18.
int MScroll::TakeBarImage(ImgResInfo* info, int columns, int rows)
{
    if (!info || !info->image)
        return 0;
    m_image = info->image;
    m_frameWidth = static_cast<int>(info->image->GetWidth()) / columns;
    m_frameHeight = static_cast<int>(info->image->GetHeight()) / rows;
    return 1;
}

void MScroll::LoadDefaultBarImage(UINT resourceId, const wchar_t* fileName)
{
    if (!m_manager)
        return;
    if (resourceId)
        SetImage(resourceId, CString(L"PNG"), 4);
    else
        SetImage(fileName, 1);
}

void MScroll::DrawCached(HDC& dc, const std::function<void(int width, int height)>& drawNeeded)
{
    if (m_rect.IsRectEmpty())
        return;
    DrawBuffered(dc, [&](int width, int height) {
        // Tested inside the callback, so a rebuild while the bar is not needed leaves out the
        // thumb instead of keeping an old one.
        if (m_needed)
            drawNeeded(width, height);
    });
}

void MScroll::DrawRange(HDC& dc, CRect rect, int sourceOffset)
{
    const bool vertical = AlongAxis().vertical;
    const int frameLength = vertical ? m_frameHeight : m_frameWidth;
    // A frame of 12 pixels or less has no middle left between its caps to stretch.
    if (!m_image || frameLength <= 2 * CapSize)
        return;
    Gdiplus::Graphics graphics(dc);
    const int start = vertical ? rect.top : rect.left;
    const int end = vertical ? rect.bottom : rect.right;
    auto slice = [&](int at, int length, int sourceAt, int sourceLength) {
        if (vertical)
            graphics.DrawImage(m_image, Gdiplus::Rect(rect.left, at, rect.Width(), length), sourceOffset, sourceAt,
                m_frameWidth, sourceLength, Gdiplus::UnitPixel);
        else
            graphics.DrawImage(m_image, Gdiplus::Rect(at, rect.top, length, rect.Height()), sourceAt, sourceOffset,
                sourceLength, m_frameHeight, Gdiplus::UnitPixel);
    };
    slice(start, CapSize, 0, CapSize);
    // With a 30-pixel frame and a thumb from 100 to 200, the 18 middle source pixels stretch over
    // 106 to 194.
    slice(start + CapSize, end - start - 2 * CapSize, CapSize, frameLength - 2 * CapSize);
    slice(end - CapSize, CapSize, frameLength - CapSize, CapSize);
}

int MScroll::GetScrollMaxRange() const { return m_range; }

int MScroll::GetScrollCurrentPos() const { return m_position; }

int MScroll::IsChangeing() const { return m_changing; }

int MScroll::GetScrollPage() const { return m_page; }

int MScroll::GetScrollStep() const { return m_rowStep; }

int MScroll::IsNeeded() const { return m_needed; }

int MScroll::GetThumbState() const { return m_thumbState; }

CRect MScroll::GetThumbRect() const { return m_thumb; }

// A page of 0 makes the next ChoosePageAndThumbLength pick one and turn m_autoPage on, whatever
// was passed as automatic.
void MScroll::SetScrollPage(int page, int automatic)
{
    m_page = page;
    m_autoPage = automatic;
}

int MScroll::IsAutoPage() const { return m_autoPage; }

}
