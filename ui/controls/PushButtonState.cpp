/*
 * Tracks which frame a push button shows, reporting frame changes so that callers can repaint only
 * when needed.
 */
#include "ui/controls/PushButtonState.h"

namespace DUI {

PushButtonState::PushButtonState(int enabled)
    : m_state(enabled ? Normal : Disabled)
{
}

int PushButtonState::Get() const { return m_state; }

bool PushButtonState::Move(bool inside)
{
    if (m_state == Pressed)
        return false;
    return Set(inside ? Hover : Normal);
}

bool PushButtonState::Press() { return Set(Pressed); }

PushButtonState::Release PushButtonState::Up(bool inside)
{
    // Read before Set overwrites the state: a click needs both the press and the release on the
    // button.
    bool click = inside && m_state == Pressed;
    return { Set(inside ? Hover : Normal), click };
}

void PushButtonState::Enable(int enabled) { m_state = enabled ? Normal : Disabled; }

bool PushButtonState::Set(int state)
{
    if (state == m_state)
        return false;
    m_state = state;
    return true;
}

}
