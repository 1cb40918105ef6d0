/*
 * Joins a checkable button to the shared check group through the group's hooks.
 */
#include "ui/device/MButton2.h"

namespace DUI {

MButton2::MButton2(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : CheckableButton(parent, id, rect, visible, enabled)
{
}

void MButton2::OnReleasedInside()
{
    // Set without comparing, so a release on an already checked button resets its siblings too.
    m_check = 1;
    ResetGroupCheck();
}

const wchar_t* MButton2::GetClassNameW() { return L"MButton2"; }

int MButton2::SetControlFocus(int focus) { return TakeFocus(focus); }

int MButton2::ShownCheck() const { return GetCheck(); }

int MButton2::FrameCorner() const { return 10; }

MControl& MButton2::GroupControl() { return *this; }

void MButton2::ShowNormal() { m_state = StateNormal; }

}
