#pragma once

#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MControl.h"

namespace DUI {

// A plain colour over the window's background: faded along one axis, or opaque with an optional frame.
class VELORA_API CArea : public MControl {
public:
    CArea(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void SetTransparent(int startFade, int endFade, COLORREF color);
    void SetFrame(int frame, Gdiplus::Color frameColor, int);
    void DrawControl(HDC& dc, CRect update) override;

private:
    void RenderFade(HDC& dc, const Gdiplus::SolidBrush& brush, int width, int height);

    int m_direction = 1;
    int m_startFade = 80;
    int m_endFade = 80;
    COLORREF m_color = 0xFFFFFF;
    int m_frame = 0;
    Gdiplus::Color m_frameColor { 0xFE050505 };
};

}
