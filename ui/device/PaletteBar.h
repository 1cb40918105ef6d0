#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// A horizontal strip of every hue with an image thumb (frame 0 of the control's image strip); the
// colour is the hue under the thumb at full saturation and half lightness, as COLORREF with alpha
// 0xFF. A release over the bar reports 2. A bar no wider than its 10-pixel margins shows no strip.
class VELORA_API PaletteBar : public MControlFont {
public:
    static constexpr int Margin = 10;

    PaletteBar(MObject* parent, UINT id, CRect rect, int visible);

    void DrawControl(HDC& dc, CRect update) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;

    COLORREF GetSelectColor() const;
    void SetSelectColor(COLORREF color);
    // The thumb's hue at this saturation (0..200) and half lightness, alpha 0xFF.
    COLORREF PaletteHSLToRGB(int saturation) const;
    int GetThumbPos() const;
    // The hue under the thumb, in whole degrees.
    int GetCurrentHue() const;

private:
    // The strip's length over which the hues spread; 0 or less when the bar is too narrow.
    int Span() const;
    int HueDegreesAt(int offset) const;
    float HueAt(int offset) const;
    void MoveThumb(int x);
    void Render(Gdiplus::Graphics& graphics);

    COLORREF m_color = 0xFF000000;
    int m_thumb = 180;
    CRect m_barRect;
    bool m_dragging = false;
};

}
