#pragma once

#include "ui/controls/GroupChoiceButton.h"

namespace DUI {

// A radio button: a check box whose click checks it and unchecks the other members of its group.
class VELORA_API CRadioButton : public GroupChoiceButton {
public:
    CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int GetNeededWidth() override;

private:
    Gdiplus::Color m_checkedTextColor { 0xFFFFFFFF };
};

}
