/*
 * Turns mouse input into button frames and parent notices. Each mouse handler passes the event to
 * m_state, repaints when the state reports a change, and returns 1 for a change and 0 otherwise.
 */
#include "ui/controls/MPushButton.h"

#include "ui/core/ControlCodes.h"

namespace DUI {

MPushButton::MPushButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
    , m_state(enabled)
{
}

void MPushButton::NotifyParent(UINT code) { m_parent->OnBaseMessage(m_id, code, 0, 0); }

void MPushButton::OnClick() { NotifyParent(NotifyActionDone); }

void MPushButton::SetControlEnabled(int enabled)
{
    // An unchanged value must neither reach m_state nor cause a repaint.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state.Enable(enabled);
    UpdateControl(RepaintState, 0);
}

int MPushButton::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || !m_state.Move(PtInRect(point)))
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MPushButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    // The result is kept because the parent hears of the press even when the frame stays the same;
    // the repaint and the return value depend on it.
    bool changed = m_state.Press();
    NotifyParent(NotifyLButtonDown);
    if (!changed)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MPushButton::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    PushButtonState::Release release = m_state.Up(PtInRect(point));
    if (!release.changed)
        return 0;
    UpdateControl(RepaintState, 0);
    if (release.click)
        OnClick();
    return 1;
}

int MPushButton::GetState() const { return m_state.Get(); }

}
