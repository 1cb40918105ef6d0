/*
 * Adds the group reset to a choice button. SetControlCheck changes and repaints one button, and
 * ResetGroupCheck calls it on the other members that ButtonGroup finds; ResetOthers offers that
 * reset to the base class.
 */
#include "ui/controls/GroupChoiceButton.h"

#include "ui/core/ControlCodes.h"

namespace DUI {

GroupChoiceButton::GroupChoiceButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible,
    int enabled, int frameCount, ButtonGroup::Members members)
    : MChoiceButton(parent, id, rect, title, visible, enabled, Choice::Exclusive, frameCount)
    , m_members(members)
{
}

int GroupChoiceButton::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    return SetCachedImage(resourceId, resourceType, frameCount);
}

int GroupChoiceButton::SetImage(const wchar_t* fileName, int frameCount)
{
    return SetCachedImage(fileName, frameCount);
}

void GroupChoiceButton::SetControlCheck(int check)
{
    m_check = check;
    // A disabled button keeps showing a disabled frame.
    m_frame = FrameOf(check, MouseStateOfEnabled());
    UpdateControl(RepaintState, 0);
}

int GroupChoiceButton::ResetGroupCheck()
{
    // Members are unchecked through SetControlCheck, which does not reset a group itself, so one
    // reset cannot set off another.
    return ButtonGroup::ResetOthers<GroupChoiceButton>(
        *this, m_members, ButtonGroup::Lock::Held, [](GroupChoiceButton& member) { member.SetControlCheck(0); });
}

// A null name is stored as an empty one.
void GroupChoiceButton::SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }

CString GroupChoiceButton::GetGroupName() const { return m_groupName; }

void GroupChoiceButton::ResetOthers() { ResetGroupCheck(); }

}
