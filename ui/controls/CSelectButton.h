#pragma once

#include "ui/controls/MChoiceButton.h"

namespace DUI {

// A group-exclusive button with four frames (normal, hover, checked or pressed, disabled) and its
// title to the right.
class VELORA_API CSelectButton : public MChoiceButton {
public:
    CSelectButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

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
    int FrameOf(int check, int mouse) const override;
    void ResetOthers() override { ResetGroupCheck(); }

private:
    void RenderTitles(Gdiplus::Graphics& graphics);

    CString m_groupName;
};

}
