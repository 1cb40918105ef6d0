#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// An icon that shows its title in the window's balloon tip while the pointer is over it. Its image is a strip
// of frames (normal, hover, pressed, disabled); it shows the frame of its state.
class VELORA_API CHelpButton : public MControlFont {
public:
    CHelpButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    void SetControlEnabled(int enabled) override;

private:
    void SetHovered(bool hovered);

    bool m_hovered = false;
};

}
