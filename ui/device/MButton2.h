#pragma once

#include "ui/device/CheckableButton.h"
#include "ui/device/FunctionGroupMember.h"

namespace DUI {

// A category button of the key page's function group: a release inside checks it, unchecks the
// rest of its group and reports a click.
class VELORA_API MButton2 : public CheckableButton, public FunctionGroupMember {
public:
    MButton2(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    int SetControlFocus(int focus) override;

protected:
    int ShownCheck() const override;
    void OnReleasedInside() override;
    int FrameCorner() const override;
    MControl& GroupControl() override;
    void ShowNormal() override;
};

}
