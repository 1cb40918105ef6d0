#pragma once

#include "ui/controls/MComboBox.h"
#include "ui/device/FunctionGroupMember.h"

namespace DUI {

// A function combo of the key page's function group: a release inside checks it, unchecks the rest
// of its group and opens its drop-down. Checked, it shows its pressed frame.
class VELORA_API MComboBox2 : public MComboBox, public FunctionGroupMember {
public:
    MComboBox2(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

protected:
    int ArrowWidth() const override;
    MControl& GroupControl() override;
    void ShowNormal() override;

private:
    void DrawFaceText(Gdiplus::Graphics& graphics, const CString& title, int frame, int height);
};

}
