/*
 * Keeps the check of a group that spans control classes. SetCheck stores the new value and, on a
 * change, has ResetGroupCheck walk the siblings and call ClearByGroup on those with the same group
 * name. SetControlCheck changes this control alone.
 */
#include "ui/device/FunctionGroupMember.h"

#include "ui/controls/ButtonGroup.h"
#include "ui/core/MControl.h"

namespace DUI {

int FunctionGroupMember::SetCheck(int check)
{
    if (!GroupControl().IsEnabled())
        return m_check;
    // The exchange stores the new check and fetches the old one in one step, so two threads
    // setting the same value cannot both take it for a change.
    int previous = m_check.exchange(check);
    if (!check)
        ShowNormal();
    if (check != previous) {
        ResetGroupCheck();
        RepaintCheck();
    }
    return check;
}

void FunctionGroupMember::SetControlCheck(int check)
{
    m_check = check;
    if (!check)
        ShowNormal();
    RepaintCheck();
}

void FunctionGroupMember::RepaintCheck() { GroupControl().UpdateControl(RepaintState, 0); }

int FunctionGroupMember::TakeFocus(int focus)
{
    MControl& control = GroupControl();
    if (!control.IsVisible() || !control.IsEnabled())
        return 0;
    m_focus = focus;
    control.UpdateControl(RepaintContent, 0);
    return 1;
}

void FunctionGroupMember::ClearByGroup()
{
    m_check = 0;
    ShowNormal();
    RepaintCheck();
}

int FunctionGroupMember::ResetGroupCheck()
{
    const CString group = m_groupName;
    return ButtonGroup::WalkSiblings(
        GroupControl(), ButtonGroup::Members::All, [&group](MControl& entry, CRITICAL_SECTION*) {
            // The cast yields null for siblings outside the group classes and matches combos and
            // buttons alike.
            auto* member = dynamic_cast<FunctionGroupMember*>(&entry);
            if (member && member->m_groupName == group)
                member->ClearByGroup();
        });
}

void FunctionGroupMember::SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }

int FunctionGroupMember::GetCheck() const { return m_check; }

CString FunctionGroupMember::GetGroupName() const { return m_groupName; }

}
