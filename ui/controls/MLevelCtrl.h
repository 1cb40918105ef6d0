#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// A segmented level bar: one segment per value from the minimum to the maximum, those up to the
// level filled, and the level as a caption below. A click on a segment sets the level.
class VELORA_API MLevelCtrl : public MControlFont {
public:
    static constexpr int SegmentGap = 5;

    MLevelCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void SetLevelValue(int value);
    int GetLevelValue() const;
    void SetRangeValue(int minimum, int maximum);
    // The caption text as the next drawing shows it.
    CString GetCaption() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    // Zero when the range holds no value.
    int SegmentCount() const;
    int SegmentWidth() const;
    // Relative to the control's top-left corner.
    CRect SegmentRect(int index) const;
    void RenderCaption(Gdiplus::Graphics& graphics, int width, int height);

    int m_level = 0;
    int m_minimum = 0;
    int m_maximum = 15;
    int m_barHeight = 12;
    int m_caption = 1;
};

}
