/*
 * Turns pointer positions into slider values and values into thumb positions. The value is stored
 * relative to the minimum; GetProgress and the change notification add the minimum back. A press
 * on the thumb starts tracking, after which both mouse moves and timer ticks lead to MoveThumbPos
 * until release. Timer ticks can come on another thread, so the state they share is atomic and the
 * step itself runs on the window's thread.
 */
#include "ui/controls/SliderControl.h"

#include "platform/base/Time.h"
#include "platform/window/WinUser.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/PaintManager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr UINT NotifyValueChanged = 8;
    constexpr UINT NotifyReleased = 2;
    constexpr DWORD DragStepMs = 60;

}

SliderControl::SliderControl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_textColor = Gdiplus::Color(0xFF050505);
    m_alignment = 1;
    m_vAlignment = 4;
    m_image = nullptr;
    SetRunTimer(1);
}

void SliderControl::SetControlRect(CRect rect)
{
    m_rect = rect;
    CSize frame = ThumbFrameSize();
    // Only a zero size is filled in, so a size already set survives later moves.
    if (m_thumbWidth == 0)
        m_thumbWidth = frame.cx;
    if (m_thumbHeight == 0)
        m_thumbHeight = frame.cy;
    // The track comes first, since PlaceThumb measures against its ends.
    PlaceTrack(rect);
    PlaceThumb();
}

void SliderControl::PlaceThumb()
{
    int width = TrackWidth();
    int range = Range();
    int offset = 0;
    if (range > 0 && width > 0)
        offset = static_cast<int>(static_cast<long long>(m_value) * width / range);
    // The thumb is centred on its value: with a 200-pixel track, range 10 and value 3 the offset
    // is 60, and a 20-pixel thumb covers 50 to 70 from the track's left end. The product is 64-bit
    // so that large values do not overflow.
    offset = std::clamp(offset, 0, std::max(width, 0));
    CRect thumb(offset - m_thumbWidth / 2, ThumbTop(), offset + m_thumbWidth / 2, ThumbBottom());
    thumb.OffsetRect(m_trackLeft, m_rect.top);
    m_thumbRect = thumb;
}

// Takes an absolute value but returns the relative one. With limits 5 and 15, 20 is held to 10
// relative, while 3 is ignored and the old value stays. No change notification is sent from here.
int SliderControl::SetProgress(int value)
{
    long long relative = static_cast<long long>(value) - m_minimum;
    if (relative < 0)
        return m_value;
    relative = std::min<long long>(relative, std::max(Range(), 0));
    if (relative != m_value) {
        m_value = static_cast<int>(relative);
        SetControlRect(m_rect);
        UpdateControl(RepaintContent, 0);
    }
    return m_value;
}

int SliderControl::ValueAtX(int x) const
{
    int width = TrackWidth();
    if (width <= 0)
        return 0;
    // Rounds toward zero: on a 200-pixel track with 10 zones, 59 pixels in gives 2 and 60 gives 3.
    // Points off the track can give values outside the range, which MoveThumbPos clamps.
    return static_cast<int>(static_cast<long long>(x - m_trackLeft) * Zones() / width);
}

int SliderControl::SetImage(const wchar_t* fileName, int frameCount)
{
    if (!m_manager)
        return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(fileName, ImageFrames());
    if (!info)
        return 0;
    AddMTimer();
    m_image = info->image;
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    m_frameCount = frameCount;
    UpdateControl(RepaintContent, 0);
    return 1;
}

int SliderControl::MoveThumbPos(CPoint point)
{
    int value = std::clamp(ValueAtX(point.x), 0, std::max(Range(), 0));
    if (value == m_value)
        return m_value;
    // Stored before the notification, so a handler that calls GetProgress reads the new value.
    m_value = value;
    PlaceThumb();
    UpdateControl(RepaintContent, 0);
    SendMessageW(NotifyValueChanged, static_cast<WPARAM>(m_minimum + value), 0);
    return value;
}

int SliderControl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // A held thumb follows the pointer with no hit test, even outside the control.
    if (m_state == 2) {
        MoveThumbPos(point);
        return 1;
    }
    int before = m_state;
    if (!m_pressed)
        m_state = m_rect.PtInRect(point) && ThumbOnPoint(point) ? 1 : 0;
    if (m_state == before && m_update)
        return 0;
    BeforeStateRepaint();
    UpdateControl(RepaintState, 0);
    return 1;
}

int SliderControl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int before = m_state;
    if (ThumbOnPoint(point)) {
        m_state = 2;
        MoveThumbPos(point);
        m_tracking = 1;
        m_lastStep = GetTickCount();
        WakeAnimation();
    } else {
        // A press on the track jumps first, then tests again: the value snaps to a step, so the
        // thumb may not land under the pointer. This branch does not start timer tracking.
        MoveThumbPos(point);
        if (ThumbOnPoint(point))
            m_state = 2;
    }
    if (m_state == before)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int SliderControl::OnControlLButtonUp(UINT, CPoint point)
{
    // Cleared before the enabled test, so a slider disabled during a drag stops stepping too.
    m_tracking = 0;
    if (!m_enabled)
        return 0;
    int before = m_state;
    m_state = ThumbOnPoint(point) ? 1 : 0;
    SendMessageW(NotifyReleased, 0, 0);
    if (m_state == before)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int SliderControl::OnControlTimer()
{
    if (!m_tracking || !m_visible)
        return 0;
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x40 is 80
    // ms, over the limit of 60.
    if (m_state != 2 || now - m_lastStep <= DragStepMs)
        return 1;
    m_lastStep = now;
    if (!m_manager)
        return 1;
    // The multimedia timer ticks on a thread of its own; the step and its notification belong to the window's.
    if (m_manager->IsWindowThread())
        StepToCursor();
    else if (!m_stepPosted.exchange(1))
        m_manager->PostToWindowThread(this, [this] {
            m_stepPosted = 0;
            StepToCursor();
        });
    return 1;
}

void SliderControl::StepToCursor()
{
    // Tested again because the button may have been released between the post and this call.
    if (!m_tracking || m_state != 2)
        return;
    POINT cursor {};
    if (!GetCursorPos(&cursor) || !ScreenToClient(m_manager->GetPaintWnd(), &cursor))
        return;
    MoveThumbPos(CPoint(cursor.x, cursor.y));
}

int SliderControl::GetProgress() const { return m_minimum + m_value; }

void SliderControl::SetMaxProgress(int maximum) { m_maximum = maximum; }

int SliderControl::GetMaxProgress() const { return m_maximum; }

// The stored value is relative, so moving the minimum from 0 to 5 turns a reading of 3 into 8.
void SliderControl::SetMinProgress(int minimum) { m_minimum = minimum; }

int SliderControl::GetMinProgress() const { return m_minimum; }

void SliderControl::SetScale(int scale) { m_scale = scale; }

CRect SliderControl::GetThumbRect() const { return m_thumbRect; }

int SliderControl::ThumbTop() const { return 0; }

int SliderControl::ThumbBottom() const { return m_rect.Height(); }

int SliderControl::Zones() const { return Range(); }

void SliderControl::BeforeStateRepaint() { }

int SliderControl::Range() const { return m_maximum - m_minimum; }

int SliderControl::TrackWidth() const { return m_trackRight - m_trackLeft; }

int SliderControl::ThumbOnPoint(CPoint point) const { return m_thumbRect.PtInRect(point); }

int SliderControl::TextScale() const { return m_scale ? m_scale : 1; }

}
