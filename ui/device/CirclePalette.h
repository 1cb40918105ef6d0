#pragma once

#include "ui/core/MControlFont.h"
#include "ui/device/PixelCanvas.h"

namespace DUI {

// A colour wheel picture (frame 0 of the control's image strip, stretched over the control) with a
// ring thumb; the colour under the thumb is reported as 27 with the colour (COLORREF) in lParam
// each time the thumb moves. Points more than 80 pixels from the centre are out of reach.
class VELORA_API CirclePalette : public MControlFont {
public:
    enum ThumbState { ThumbNormal = 0, ThumbHover = 1, ThumbDragging = 2 };
    static constexpr int Reach = 80;

    CirclePalette(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

    COLORREF GetSelectColor() const;
    void SetSelectColor(COLORREF color);
    int MoveThumbPos(CPoint point);
    int GetDistanse(CPoint point) const;
    CRect GetThumbRect() const;
    int GetThumbState() const;

private:
    // The wheel as the window shows it, for reading the colour under the thumb.
    void RenderWheel(HDC dc);

    int m_thumbState = ThumbNormal;
    CRect m_thumbRect;
    COLORREF m_color = 0x0000FF;
    CPoint m_lastThumb;
    PixelCanvas m_wheel;
};

}
