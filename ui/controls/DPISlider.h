#pragma once

#include "ui/controls/SliderControl.h"

#include <atomic>
#include <memory>

namespace DUI {

// The sensor-resolution slider: a nine-slice background, 43 tick marks, an image thumb and two
// end labels over a 756-pixel track; the scale value scales the marks, the track and the thumb's height.
class VELORA_API DPISlider : public SliderControl {
public:
    DPISlider(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~DPISlider() override;

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;

    void SetScaleValue(float scale);
    int SetBkgImage(const wchar_t* fileName);
    void SetDPIDesc(CString minimumLabel, CString maximumLabel);
    const CString& GetMinimumLabel() const;
    const CString& GetMaximumLabel() const;
    // Without a known value the slider draws no thumb, so that it shows no value its owner cannot tell.
    void SetValueKnown(bool known);
    bool IsValueKnown() const;

protected:
    void PlaceTrack(const CRect& rect) override;
    CSize ThumbFrameSize() const override;
    int ImageFrames() const override;
    int ThumbTop() const override;
    int ThumbBottom() const override;
    void BeforeStateRepaint() override;

private:
    void DrawLabels(Gdiplus::Graphics& graphics);

    float m_scaleValue = 1.0f;
    CString m_minimumLabel = L"100";
    CString m_maximumLabel = L"26000";
    Gdiplus::Image* m_background = nullptr;
    std::shared_ptr<Gdiplus::Image> m_backgroundHeld;
    int m_backgroundWidth = 0;
    int m_backgroundHeight = 0;
    std::atomic<bool> m_valueKnown { true };
};

}
