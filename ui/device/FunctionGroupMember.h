#pragma once

#include "platform/base/CString.h"
#include "ui/core/VeloraApi.h"

#include <atomic>

namespace DUI {

class MControl;

// A member of a check group that spans classes: the key page's function combos and category
// buttons, of which one at a time is checked among the controls beside it with the same group name.
// The control keeps its visual state; the group keeps the check, the focus flag and the name.
class VELORA_API FunctionGroupMember {
public:
    static constexpr const wchar_t* DefaultGroupName = L"MouseFunction";

    int GetCheck() const;
    // Refused (the old check returned) while disabled; a change unchecks the rest of the group.
    int SetCheck(int check);
    // Stores the check without the enabled test and without touching the group.
    void SetControlCheck(int check);
    // Unchecks every other member of the group beside this control; 0 without an owner.
    int ResetGroupCheck();
    CString GetGroupName() const;
    void SetGroupName(const wchar_t* name);

protected:
    FunctionGroupMember() = default;
    virtual ~FunctionGroupMember() = default;

    virtual MControl& GroupControl() = 0;
    // The visual state back to normal, without a repaint.
    virtual void ShowNormal() = 0;
    // The shared part of SetControlFocus: stored and repainted while visible and enabled.
    int TakeFocus(int focus);
    void RepaintCheck();

    std::atomic<int> m_check { 0 };
    int m_focus = 0;
    CString m_groupName = DefaultGroupName;

private:
    // What a sibling's reset does: check and visual state to 0, repainted while visible.
    void ClearByGroup();
};

}
