/*
 * Keeps the face a control shows in m_state and asks for a repaint when it changes. Mouse moves
 * switch between the normal and the hover face but leave a pressed one alone, so a press lasts
 * until ReleaseFace ends it or the enabled flag changes.
 */
#include "ui/controls/FaceStateControl.h"

#include "ui/core/ControlCodes.h"

namespace DUI {

FaceStateControl::FaceStateControl(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
    , m_state(enabled ? StateNormal : StateDisabled)
{
}

int FaceStateControl::ChangeState(int state)
{
    if (state == m_state)
        return 0;
    m_state = state;
    UpdateControl(RepaintState, 0);
    return 1;
}

void FaceStateControl::EnableFace(int enabled, int flag)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? StateNormal : StateDisabled;
    UpdateControl(flag, 0);
}

int FaceStateControl::ReleaseFace(CPoint point, UINT clickCode)
{
    if (!m_enabled)
        return 0;
    bool inside = PtInRect(point);
    // Read before ChangeState overwrites the face. A pressed face always differs from the hover or
    // normal face that follows, so the early return below cannot swallow a click.
    bool click = inside && m_state == StatePressed;
    if (!ChangeState(inside ? StateHover : StateNormal))
        return 0;
    if (click && m_parent)
        m_parent->OnBaseMessage(m_id, clickCode, 0, 0);
    return 1;
}

void FaceStateControl::SetControlEnabled(int enabled) { EnableFace(enabled, RepaintState); }

int FaceStateControl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_state == StatePressed)
        return 0;
    return ChangeState(PtInRect(point) ? StateHover : StateNormal);
}

int FaceStateControl::GetState() const { return m_state; }

}
