#include "ui/controls/FaceStateControl.h"

#include "ui/core/ControlCodes.h"

namespace DUI {

FaceStateControl::FaceStateControl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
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

void FaceStateControl::SetControlEnabled(int enabled) { EnableFace(enabled, RepaintState); }

int FaceStateControl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_state == StatePressed)
        return 0;
    return ChangeState(PtInRect(point) ? StateHover : StateNormal);
}

}
