#pragma once

#include "ui/controls/MChoiceButton.h"

namespace DUI {

// A check box: eight frames (four unchecked, four checked) with the title to the right of the image.
class VELORA_API CCheckButton : public MChoiceButton {
public:
    CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    int GetNeededWidth() override;
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;

private:
    Gdiplus::Color m_checkedTextColor { 0xFFFFFFFF };
};

}
