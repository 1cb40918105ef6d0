#pragma once

#include "ui/core/MControlFont.h"
#include "ui/device/PixelCanvas.h"

#include <memory>

namespace DUI {

// The HSL colour field: every hue across and lightness 20..200 down at full saturation, a ring at
// the chosen hue and lightness, and at its right a saturation bar for them with an image thumb.
// A press that changes the colour reports it (27, wParam the colour), dragging the bar reports
// each step (27, wParam 0: read GetSelectColor), and every release reports the colour (2, wParam
// the colour). Colours are COLORREF.
class VELORA_API MPalette : public MControlFont {
public:
    static constexpr int MaxHue = 360;
    static constexpr int MaxSaturation = 200;
    static constexpr int MaxLightness = 200;
    static constexpr int MinFieldLightness = 20;

    MPalette(MObject* parent, UINT id, CRect rect, int visible);
    ~MPalette() override;

    void InitControl(PaintManager* manager) override;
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
    int SetThumbImage(const wchar_t* file);
    void SetPalletHeight(int height);
    int GetPalletHeight() const;

    int GetHue() const;
    int GetSaturation() const;
    int GetLightness() const;
    CPoint GetThumbPos() const;
    CRect GetPaletteRect() const;
    CRect GetBarRect() const;

private:
    void PlaceRects();
    void PlaceThumb();
    void FillPaletteData();
    void FillBarData();
    // Hue and lightness from a point of the field, the thumb at the point.
    void PickInPalette(CPoint point);
    void PickInBar(CPoint point);
    void Notify(UINT code, WPARAM wParam);
    void Render(HDC dc);

    PixelCanvas m_source;
    std::shared_ptr<Gdiplus::Image> m_thumbImage;
    int m_thumbFrameWidth = 0;
    int m_thumbHeight = 0;
    COLORREF m_color;
    int m_hue = 180;
    int m_saturation = 200;
    int m_lightness = 120;
    int m_palletHeight = 150;
    int m_barWidth = 16;
    CPoint m_thumb;
    CRect m_paletteRect;
    CRect m_barRect;
    CRect m_barThumbRect;
    bool m_barDrag = false;
    bool m_paletteDrag = false;
};

}
