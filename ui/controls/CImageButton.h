#pragma once

#include "ui/controls/MButton.h"
#include "ui/core/AirBladderTypes.h"

namespace DUI {

// An image-only button that can show its title in the window's balloon tip while hovered.
class VELORA_API CImageButton : public MButton {
public:
    CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void SetAlrBladderMode(AIRBLADDER_MODE mode);
    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

private:
    void UpdateBalloon();

    AIRBLADDER_MODE m_balloonMode = 0;
};

}
