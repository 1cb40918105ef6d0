#pragma once

#include "ui/controls/MChoiceButton.h"

namespace DUI {

// A radio button: a check box whose click checks it and unchecks the other members of its group.
class VELORA_API CRadioButton : public MChoiceButton {
public:
    CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;

    // Sets the check without the enabled test and without the group reset.
    void SetControlCheck(int check);
    int ResetGroupCheck();
    void SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }
    CString GetGroupName() const { return m_groupName; }

protected:
    void ResetOthers() override { ResetGroupCheck(); }

private:
    Gdiplus::Color m_checkedTextColor { 0xFFFFFFFF };
    CString m_groupName;
};

}
