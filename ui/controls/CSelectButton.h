#pragma once

#include "ui/controls/GroupChoiceButton.h"

namespace DUI {

// A group-exclusive button with four frames (normal, hover, checked or pressed, disabled) and its
// title to the right.
class VELORA_API CSelectButton : public GroupChoiceButton {
public:
    CSelectButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;

protected:
    int FrameOf(int check, int mouse) const override;

private:
    void RenderTitles(Gdiplus::Graphics& graphics);
};

}
