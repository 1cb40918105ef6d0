/*
 * Sends NotifyRepeat while the button is held. The press records a time and raises a flag, the
 * timer compares the clock with that time, and the release drops the flag.
 */
#include "ui/controls/LongPressButton.h"

#include "platform/base/Time.h"

namespace DUI {

LongPressButton::LongPressButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled)
{
    m_runTimer = 1;
}

void LongPressButton::DrawControl(HDC& dc, CRect) { DrawStateFrames(dc, true); }

int LongPressButton::OnControlTimer()
{
    if (!m_held || !m_visible)
        return 0;
    if (m_state != StatePressed)
        return 1;
    DWORD now = GetTickCount();
    // The unsigned difference survives a tick count wrap. A press at 1000 first repeats on a timer
    // step after 1300.
    if (now - m_pressTime > RepeatDelay) {
        m_pressTime = now;
        Notify(NotifyRepeat);
    }
    return 1;
}

int LongPressButton::OnControlLButtonDown(UINT flags, CPoint point)
{
    if (m_enabled && PtInRect(point)) {
        // The time is stored before the flag, so the timer thread does not pair a new press with
        // an old time.
        m_pressTime = GetTickCount();
        m_held = 1;
    }
    return MButton::OnControlLButtonDown(flags, point);
}

int LongPressButton::OnControlLButtonUp(UINT flags, CPoint point)
{
    m_held = 0;
    return MButton::OnControlLButtonUp(flags, point);
}

}
