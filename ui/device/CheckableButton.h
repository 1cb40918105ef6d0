#pragma once

#include "ui/controls/MButton.h"

namespace DUI {

// Base of the key page's buttons that carry a check: a push button whose check shows as its
// pressed frame whatever the pointer does, titled dark on that frame. A release inside reports a
// click whether or not the press happened on the button.
class VELORA_API CheckableButton : public MButton {
public:
    void DrawControl(HDC& dc, CRect update) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

protected:
    CheckableButton(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    virtual int ShownCheck() const = 0;
    // The change of the check that a release inside makes, before the click is reported.
    virtual void OnReleasedInside() = 0;
    virtual int FrameCorner() const = 0;

private:
    void RenderTitles(Gdiplus::Graphics& graphics, int width, int height);
};

}
