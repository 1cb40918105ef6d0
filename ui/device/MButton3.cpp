/*
 * Keeps an independent check that SetCheck stores and a release inside flips.
 */
#include "ui/device/MButton3.h"

namespace DUI {

MButton3::MButton3(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : CheckableButton(parent, id, rect, visible, enabled)
{
}

int MButton3::SetCheck(int check)
{
    if (!m_enabled)
        return m_check;
    // The exchange returns the old check, so storing the same value again asks for no repaint.
    if (m_check.exchange(check) != check)
        UpdateControl(RepaintState, 0);
    return check;
}

int MButton3::GetCheck() const { return m_check; }

int MButton3::ShownCheck() const { return m_check; }

void MButton3::OnReleasedInside() { m_check = m_check ? 0 : 1; }

int MButton3::FrameCorner() const { return m_frameSize; }

}
