#pragma once

#include "ui/controls/ButtonGroup.h"
#include "ui/controls/MChoiceButton.h"

namespace DUI {

// Base of the choice buttons whose click checks them and unchecks the other members of their
// group (radio and select buttons); their frames come from the window's image cache.
class VELORA_API GroupChoiceButton : public MChoiceButton {
public:
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;

    // Sets the check without the enabled test and without the group reset.
    void SetControlCheck(int check);
    int ResetGroupCheck();
    void SetGroupName(const wchar_t* name);
    CString GetGroupName() const;

protected:
    GroupChoiceButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled,
        int frameCount, ButtonGroup::Members members);

    void ResetOthers() override;

private:
    ButtonGroup::Members m_members;
    CString m_groupName;
};

}
