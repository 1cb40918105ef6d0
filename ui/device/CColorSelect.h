#pragma once

#include "ui/core/MPanel.h"

#include <array>

namespace DUI {

class CColorButton;

// A column of seven preset swatches; pressing one reports 27 with its index in wParam and its
// colour (COLORREF) in lParam. The swatches' own notifications pass on unchanged.
class VELORA_API CColorSelect : public MPanel {
public:
    static constexpr UINT FirstSwatchId = 631;
    static constexpr int SwatchCount = 7;

    CColorSelect(MObject* parent, UINT id, CRect rect, int visible);

    void InitControl(PaintManager* manager) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;

    // A column of fixed colours: nothing to read back or set.
    COLORREF GetSelectColor() const;
    void SetSelectColor(COLORREF);
    // 0..6 checks that swatch, -1 unchecks them all; other values do nothing.
    void SetColorIndex(int index);
    CColorButton* GetSwatch(int index) const;

private:
    CRect SwatchRect(int index) const;

    std::array<CColorButton*, SwatchCount> m_swatches {};
};

}
